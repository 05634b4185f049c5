/*
 * Runs the files through ReadTrainingPositions, which collects the positions of all of them in one
 * vector, then counts these by label and turns the numbers of skipped and read games into the exit
 * code.
 */
#include "commands/pdncheck.h"

#include <cstdio>

#include "commands/console_output.h"
#include "commands/training_positions.h"
#include "platform/console.h"

namespace korvel {

int RunPdnCheck(const std::vector<std::string>& files) {
  AttachConsoleOutput();
  if (files.empty()) {
    PrintOut("usage : pdncheck <file.pdn> [more files]\n");
    return CommandFailed();
  }
  std::vector<TrainingPosition> positions;
  int skipped = 0;
  TrainingReadReport report;
  const int games = ReadTrainingPositions(files, positions, &skipped, nullptr, &report);
  PrintOut("%d games read, %s, %d training positions\n", games,
           SkippedGamesText(report.skipped, ", ").c_str(), static_cast<int>(positions.size()));
  int blackWins = 0, whiteWins = 0, others = 0;
  for (const TrainingPosition& position : positions) {
    // Exact comparison works because 1 and 0 have exact float values; every other label is counted
    // under 1/2-1/2.
    if (position.label == 1.0f)
      ++blackWins;
    else if (position.label == 0.0f)
      ++whiteWins;
    else
      ++others;
  }
  PrintOut("positions labelled 1-0 : %d, 0-1 : %d, 1/2-1/2 : %d\n", blackWins, whiteWins, others);
  std::fflush(stdout);
  return (skipped != 0 || games <= 0) ? 1 : 0;
}

}  // namespace korvel
