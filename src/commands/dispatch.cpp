#include "commands/dispatch.h"

#include <cstdio>
#include <cstring>

#include "commands/bench.h"
#include "commands/console_output.h"
#include "commands/export_training.h"
#include "commands/netcheck.h"
#include "commands/pdncheck.h"
#include "commands/program_help.h"
#include "commands/rescore.h"
#include "commands/savenets.h"
#include "commands/selfplay.h"
#include "settings/program_name.h"

namespace korvel {
namespace {

using Arguments = std::vector<std::string>;

// bench reads its numbers from the tail; the others take the words after the command word.
int RunBenchWord(const std::string& tail, const Arguments&) { return RunBench(tail); }
int RunPdnCheckWord(const std::string&, const Arguments& words) { return RunPdnCheck(words); }
int RunExportTrainingWord(const std::string&, const Arguments& words) { return RunExportTraining(words); }
int RunSelfPlayWord(const std::string&, const Arguments& words) { return RunSelfPlay(words); }
int RunRescoreWord(const std::string&, const Arguments& words) { return RunRescore(words); }
int RunNetCheckWord(const std::string&, const Arguments& words) { return RunNetCheck(words); }
int RunSaveNetsWord(const std::string&, const Arguments& words) { return RunSaveNets(words); }

struct CommandWord {
  const char* word;
  int (*run)(const std::string& tail, const Arguments& words);
};

// Matched in this order as prefixes of the tail: the comparison covers the word's own length
// only, so "benchmark 5" runs bench. Case matters.
constexpr CommandWord kCommands[] = {
    {"bench", RunBenchWord},
    {"pdncheck", RunPdnCheckWord},
    {"exporttraining", RunExportTrainingWord},
    {"selfplay", RunSelfPlayWord},
    {"rescore", RunRescoreWord},
    {"netcheck", RunNetCheckWord},
    {"savenets", RunSaveNetsWord},
};

// Without a window (a program built without one), say how to use the console instead.
int ExplainConsoleCommands() {
  std::printf(
      "%s\n"
      "This program has no board window. Console commands:\n"
      "  korvel bench [depth] [hashMB] [threads]\n"
      "  korvel selfplay | rescore | exporttraining | pdncheck | netcheck | savenets [options]\n"
      "Developer tools: korvel-tool (perft, divide, engine, ...).\n",
      kProgramBanner);
  return 0;
}

// The options every program answers. They come before the command words are looked at, and no
// command word begins with "-", so none of them hides a command.
int RunOption(const std::string& option) {
  if (option == "--help" || option == "-h") {
    std::fputs(EntryUsageText().c_str(), stdout);
    return 0;
  }
  if (option == "--version") {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  std::fprintf(stderr, "korvel: unknown option %s\nTry 'korvel --help'.\n", option.c_str());
  return 2;
}

}  // namespace

int RunEntry(const std::vector<std::string>& arguments, OpenWindow openWindow) {
  if (!arguments.empty() && arguments[0] == "--")
    return openWindow ? openWindow({arguments.begin() + 1, arguments.end()}) : ExplainConsoleCommands();
  if (!arguments.empty() && arguments[0].size() > 1 && arguments[0][0] == '-') return RunOption(arguments[0]);
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) tail += (i > 0 ? " " : "") + arguments[i];
  if (!tail.empty()) {
    const Arguments words(arguments.begin() + 1, arguments.end());
    for (const CommandWord& command : kCommands)
      if (tail.compare(0, std::strlen(command.word), command.word) == 0) return command.run(tail, words);
  }
  return openWindow ? openWindow(arguments) : ExplainConsoleCommands();
}

}  // namespace korvel
