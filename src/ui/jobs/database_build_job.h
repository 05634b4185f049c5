#pragma once
// The Build Database command's work, for a BackgroundJob: the distance-to-win files built into
// the user's data folder (UserDtwFolder), where the program finds them at its next start. A
// cancel keeps the files finished so far; the next build goes on from them.
#include <QString>
#include <cstdint>
#include <string>

#include "ui/jobs/background_job.h"

namespace korvel {

// `maxPieces` 6 builds the whole database (about 5 minutes and 660 MB of memory on two cores);
// tests ask for fewer. `folder` empty means UserDtwFolder().
JobBody DatabaseBuildJob(int maxPieces = 6, QString folder = {});

// The bytes a build of the files of up to `maxPieces` pieces into `folder` still writes: those
// of every file not yet there with its exact size.
std::uint64_t DatabaseBytesToWrite(int maxPieces, const std::string& folder);

}  // namespace korvel
