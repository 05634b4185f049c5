#pragma once
// Opening a game collection, for a BackgroundJob: the file read, its games listed and read, and
// the position index read from the user's data folder or built and kept there, with the
// progress bar following. The collection is handed over only when it opened whole.
#include <QString>
#include <memory>

#include "collections/collection.h"
#include "ui/jobs/background_job.h"

namespace korvel {

// `opened` is filled when, and only when, the job completes. `options` as OpenCollection takes them.
JobBody CollectionOpenJob(QString path, CollectionOptions options, std::shared_ptr<Collection> opened);

// "cb_tinsley.pdn: 724 games, 1 refused (the reader's reasons are in the list)", and what became
// of the index.
QString OpenedCollectionText(const Collection& collection);

}  // namespace korvel
