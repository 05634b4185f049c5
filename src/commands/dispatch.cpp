#include "commands/dispatch.h"

#include <cstdio>
#include <cstring>

#include "commands/bench.h"
#include "commands/command_arguments.h"
#include "commands/console_output.h"
#include "commands/export_training.h"
#include "commands/netcheck.h"
#include "commands/pdncheck.h"
#include "commands/rescore.h"
#include "commands/savenets.h"
#include "commands/selfplay.h"
#include "settings/program_name.h"

namespace korvel {
namespace {

using CommandFunction = int (*)(const std::string& tail);

int RunPdnCheckWord(const std::string& tail) { return RunPdnCheck(CommandArguments(tail)); }
int RunExportTrainingWord(const std::string& tail) { return RunExportTraining(CommandArguments(tail)); }
int RunSelfPlayWord(const std::string& tail) { return RunSelfPlay(CommandArguments(tail)); }
int RunRescoreWord(const std::string& tail) { return RunRescore(CommandArguments(tail)); }
int RunNetCheckWord(const std::string& tail) { return RunNetCheck(CommandArguments(tail)); }
int RunSaveNetsWord(const std::string& tail) { return RunSaveNets(CommandArguments(tail)); }

struct CommandWord {
  const char* word;
  CommandFunction run;
};

// Matched in this order as prefixes of the tail: the comparison covers the word's own length
// only, so "benchmark 5" runs bench. Case matters.
constexpr CommandWord kCommands[] = {
    {"bench", RunBench},
    {"pdncheck", RunPdnCheckWord},
    {"exporttraining", RunExportTrainingWord},
    {"selfplay", RunSelfPlayWord},
    {"rescore", RunRescoreWord},
    {"netcheck", RunNetCheckWord},
    {"savenets", RunSaveNetsWord},
};

int RunWindow() {
  // The board window is not part of this build yet; say how to use the console instead.
  std::printf(
      "%s\n"
      "The board window is not built yet. Console commands:\n"
      "  korvel bench [depth] [hashMB] [threads]\n"
      "  korvel selfplay | rescore | exporttraining | pdncheck | netcheck | savenets [options]\n"
      "Developer tools: korvel-tool (perft, divide, engine, ...).\n",
      kProgramBanner);
  return 0;
}

}  // namespace

std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

int RunEntry(const std::string& tail) {
  if (!tail.empty()) {
    for (const CommandWord& command : kCommands)
      if (tail.compare(0, std::strlen(command.word), command.word) == 0) return command.run(tail);
  }
  return RunWindow();
}

}  // namespace korvel
