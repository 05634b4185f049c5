/*
 * Wraps OpenCollection as a job body that runs on the job's thread, passing progress out and the
 * cancel flag in, and words the result for the user. The loaded collection reaches the caller
 * through a shared pointer, written only on success.
 */
#include "ui/jobs/collection_open_job.h"

namespace korvel {

JobBody CollectionOpenJob(QString path, CollectionOptions options, std::shared_ptr<Collection> opened) {
  return [path, options, opened](const JobReport& report, const std::atomic<bool>& cancel) {
    std::string message;
    // Loaded into a local object, so a cancelled or failed open leaves what `opened` holds
    // untouched.
    auto collection = std::make_unique<Collection>();
    const OpenOutcome outcome = OpenCollection(
        path.toStdString(), options, *collection, message,
        [&report](double fraction, const std::string& stage) {
          report({fraction, QString::fromStdString(stage)});
        },
        &cancel);
    if (outcome == OpenOutcome::kCancelled)
      return JobResult{false, "Stopped; the collection was not opened."};
    if (outcome == OpenOutcome::kFailed) return JobResult{false, QString::fromStdString(message)};
    // The text is made before the move below, which may leave the source without its name and
    // games.
    const QString text = OpenedCollectionText(*collection);
    *opened = std::move(*collection);
    return JobResult{true, text};
  };
}

QString OpenedCollectionText(const Collection& collection) {
  QString text =
      QString("%1: %2 games").arg(QString::fromStdString(collection.name)).arg(collection.games.size());
  if (collection.refusedCount > 0)
    text += QString(", %1 refused by the reader (the list says why)").arg(collection.refusedCount);
  text += collection.indexReused ? ", position index read from the data folder" : ", position index built";
  if (!collection.indexNote.empty()) text += " (" + QString::fromStdString(collection.indexNote) + ")";
  return text + ".";
}

}  // namespace korvel
