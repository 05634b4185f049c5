#include "commands/export_training.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "commands/console_output.h"
#include "commands/option_reader.h"
#include "commands/training_files.h"
#include "commands/training_phase.h"
#include "commands/training_positions.h"
#include "nn/checkersNN.h"
#include "nn/nets_loader.h"
#include "platform/console.h"

namespace korvel {
namespace {

constexpr const char* kUsage =
    "usage : exporttraining [--result-weight 0..1] [--eval-scale S] <file.pdn> [more files]  "
    "(writes to NN\\ in the current folder)\n";

struct ExportOptions {
  LabelSettings labels;
  std::vector<std::string> files;
};

// Every word that is no option with its value is a file name, as this command has always read its
// line. A value must be a finite number in its range as it is kept: a slip such as
// "--result-weight O.5" would otherwise quietly become 0 and label every position by its
// evaluation alone, and an evaluation scale that rounds to 0 would divide by it.
bool ReadOptions(const std::vector<std::string>& arguments, ExportOptions& options) {
  OptionReader reader;
  reader.Real("--result-weight", options.labels.resultWeight, 0.0f, 1.0f)
      .Real("--eval-scale", options.labels.evalScale, std::numeric_limits<float>::denorm_min(),
            std::numeric_limits<float>::max())
      .EveryOtherWordIsPlain()
      .Plain([&](const std::string& word) {
        options.files.push_back(word);
        return true;
      });
  return ReadConsoleOptions(reader, arguments, kUsage, [&] { return !options.files.empty(); });
}

}  // namespace

int RunExportTraining(const std::vector<std::string>& arguments) {
  AttachConsoleOutput();
  ExportOptions options;
  if (!ReadOptions(arguments, options)) return CommandFailed();
  std::error_code ignored;
  std::filesystem::create_directory("NN", ignored);  // a failure shows when the files are written

  // Only net 0's input numbering and structure are used; the engine is not started.
  NetSet nets;
  LoadNets(nets);

  std::vector<TrainingPosition> positions;
  int skipped = 0;
  LabelSettings& labels = options.labels;
  labels.evalCount = 0;
  TrainingReadReport report;
  const int games = ReadTrainingPositions(options.files, positions, &skipped, &labels, &report);
  const int count = static_cast<int>(positions.size());
  // A mistyped name must not pass for a smaller collection: it is named, and the run fails.
  for (const std::string& file : report.unreadableFiles) PrintOut("Can't read %s\n", file.c_str());
  PrintOut("%d games read, %s, %d positions\n", games, SkippedGamesText(report.skipped, ", ").c_str(), count);

  double labelSum = 0.0;
  int perPhase[kTrainingPhaseCount] = {};
  for (const TrainingPosition& entry : positions) {
    labelSum += entry.label;
    const int phase = TrainingPhase(entry.position);
    if (phase != kNoTrainingPhase) ++perPhase[phase];
  }
  const double average = count > 0 ? labelSum / count : 0.0;
  PrintOut(
      "labels : %.2f x result + %.2f x sigmoid(eval / %.1f) for the %d positions with an eval, "
      "the result for the rest. Average label %.3f (1 = Black wins)\n",
      labels.resultWeight, 1.0f - labels.resultWeight, labels.evalScale, labels.evalCount, average);

  const std::vector<std::string> unwritten = WriteTrainingFiles(nets[0], positions);
  for (int phase = 0; phase < kTrainingPhaseCount; ++phase)
    PrintOut("  %-16s %7d positions (%d records with the flipped copies) -> NN/%sData.dat\n",
             kTrainingPhaseNames[phase], perPhase[phase], 2 * perPhase[phase], kTrainingPhaseNames[phase]);
  for (const std::string& path : unwritten) PrintOut("Can't write %s\n", path.c_str());
  std::fflush(stdout);
  return (skipped != 0 || games <= 0 || !unwritten.empty() || !report.unreadableFiles.empty()) ? 1 : 0;
}

}  // namespace korvel
