#include "commands/dispatch.h"

#include <cstring>

#include "commands/bench.h"
#include "commands/command_arguments.h"
#include "commands/console_output.h"
#include "commands/pdncheck.h"
#include "platform/console.h"

namespace korvel {
namespace {

using CommandFunction = int (*)(const std::string& tail);

int NotBuiltYet(const char* word) {
  AttachConsoleOutput();
  PrintOut("%s: this command is not built yet\n", word);
  return 1;
}

int RunPdnCheckWord(const std::string& tail) { return RunPdnCheck(CommandArguments(tail)); }
int RunExportTraining(const std::string&) { return NotBuiltYet("exporttraining"); }
int RunSelfPlay(const std::string&) { return NotBuiltYet("selfplay"); }
int RunRescore(const std::string&) { return NotBuiltYet("rescore"); }
int RunNetCheck(const std::string&) { return NotBuiltYet("netcheck"); }
int RunSaveNets(const std::string&) { return NotBuiltYet("savenets"); }

struct CommandWord {
  const char* word;
  CommandFunction run;
};

// Matched in this order as prefixes of the tail: the comparison covers the word's own length
// only, so "benchmark 5" runs bench. Case matters.
constexpr CommandWord kCommands[] = {
    {"bench", RunBench},         {"pdncheck", RunPdnCheckWord}, {"exporttraining", RunExportTraining},
    {"selfplay", RunSelfPlay},   {"rescore", RunRescore},   {"netcheck", RunNetCheck},
    {"savenets", RunSaveNets},
};

int RunWindow() {
  // The board window is not part of this build yet; say how to use the console instead.
  std::printf(
      "Korvel Checkers 2.4 avx2\n"
      "The board window is not built yet. Console commands:\n"
      "  korvel bench [depth] [hashMB] [threads]\n"
      "  korvel selfplay | rescore | exporttraining | pdncheck | netcheck | savenets [options]\n"
      "Developer tools: korvel-tool (perft, divide, ...).\n");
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
