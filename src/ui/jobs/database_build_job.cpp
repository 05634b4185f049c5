/*
 * Runs the endgame database build as a job body and estimates how much it has yet to write. The
 * body settles the folder, hands the cancel flag to the builder and turns its progress and outcome
 * into user text. The estimate stands apart from the job and only looks at file sizes on disk.
 */
#include "ui/jobs/database_build_job.h"

#include <cmath>
#include <filesystem>

#include "endgame/dtw_files.h"
#include "endgame/dtw_generator.h"
#include "platform/user_data_folder.h"

namespace korvel {

JobBody DatabaseBuildJob(int maxPieces, QString folder) {
  return [maxPieces, folder](const JobReport& report, const std::atomic<bool>& cancel) {
    DtwBuildOptions options;
    options.folder = folder.isEmpty() ? UserDtwFolder() : folder.toStdString();
    if (options.folder.empty())
      return JobResult{false, "There is no data folder to build into: neither XDG_DATA_HOME nor HOME is set."};
    options.maxPieces = maxPieces;
    options.cancel = &cancel;
    const QString where = QString::fromStdString(options.folder);
    report({0, "Building the endgame database in " + where + " ..."});
    std::string error;
    const bool built = BuildDtwDatabase(
        options,
        [&report, &where](const DtwBuildProgress& progress) {
          QString text = QString("%1 done (%2)").arg(QString::fromStdString(progress.name)).arg(where);
          // Rounded to whole minutes but never below one: 20 seconds left rounds to 0 and shows as
          // 1.
          if (progress.secondsLeft >= 0)
            text += QString(", about %1 min left").arg(std::max(1L, std::lround(progress.secondsLeft / 60)));
          report({progress.fractionDone, text});
        },
        error);
    if (built)
      return JobResult{true, "The endgame database is complete in " + where +
                                 ". It is used from the next start of the program."};
    // Looked at only after the build returned false, so a cancel that comes too late to stop it
    // still reports a complete database.
    if (cancel.load())
      return JobResult{false, "Stopped. The files finished so far are kept in " + where +
                                  "; building again goes on from them."};
    return JobResult{false, "The endgame database could not be built: " + QString::fromStdString(error)};
  };
}

std::uint64_t DatabaseBytesToWrite(int maxPieces, const std::string& folder) {
  std::uint64_t bytes = 0;
  for (int file = 0; file < kDtwFileCount; ++file) {
    if (DtwFilePieces(file) > maxPieces) continue;
    std::error_code error;
    const std::uintmax_t present = std::filesystem::file_size(std::filesystem::path(folder) / DtwFileName(file), error);
    // A missing file sets the error code instead of throwing. A file of the wrong size counts in
    // full, not just for the missing part.
    if (error || present != DtwFileSize(file)) bytes += DtwFileSize(file);
  }
  return bytes;
}

}  // namespace korvel
