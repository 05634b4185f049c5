// korvel-tool: developer and data tools over the engine core (never part of the program's
// own command words).
#include <cstdio>
#include <string>

#include "commands/program_help.h"
#include "tool_commands.h"

namespace {

// One row ties the word typed on the command line to its help text and to the function whose
// return value becomes the process's exit status.
struct ToolCommand {
  const char* word;
  const char* usage;
  int (*run)(const korvel::tool::Args&);
};

// The table drives both the dispatch in main and the printed list, so a new command needs just a
// row here and a function declared in tool_commands.h. Rows are listed in this order, and words
// must differ because the first match wins.
constexpr ToolCommand kToolCommands[] = {
    {"perft", "perft <depth> [FEN]       count the leaf positions of the move tree", korvel::tool::RunPerft},
    {"divide", "divide <depth> [FEN]      perft split by root move", korvel::tool::RunDivide},
    {"pdnreport", "pdnreport <file.pdn>...   per game: read or skipped, and where the reader stopped",
     korvel::tool::RunPdnReport},
    {"bootstrap-nets", "bootstrap-nets <out.knn>  write the hand-designed bootstrap nets file",
     korvel::tool::RunBootstrapNets},
    {"build-wld", "build-wld <out.pcd>       compute the built-in 4-piece database and write its archive",
     korvel::tool::RunBuildWld},
    {"probe", "probe [--dtw <folder>] <FEN>  the built-in database's answer for a position (and its distance-to-win byte)",
     korvel::tool::RunProbe},
    {"engine", "engine [--hash MB] [--threads N] [--nets FILE] [--lines L] [--level L]  line protocol: newgame, go <seconds|depth D|clock ...> <FEN> [moves], quit",
     korvel::tool::RunEngineProtocol},
    {"levels", "levels                    the ladder of levels: each one's recipe and its rating", korvel::tool::RunLevels},
    {"find-shots", "find-shots <games.pdn>... [--depth D] [--most N]  positions where one move wins material by force",
     korvel::tool::RunFindShots},
    {"build-dtw", "build-dtw <folder> [--pieces N]  generate the distance-to-win files (N 2..6, default 6)",
     korvel::tool::RunBuildDtw},
    {"match", "match [--a-nets F | --a-cmd C | --a-level L] [--b-...] [--openings N] [--depth D | --time T | --tc B+I] ...  engine against engine",
     korvel::tool::RunMatch},
    {"build-book", "build-book <folder> [--depth D] [--plies P] [--expansions N] [--jobs J] ...  grow the opening book (resumable)",
     korvel::tool::RunBuildBook},
    {"annotate", "annotate <in.pdn> <out.pdn> [--time T | --depth D] [--threshold N]  the engine's evaluation and mistakes of every move",
     korvel::tool::RunAnnotate},
    {"learn-book", "learn-book <book.obk> <games.pdn> [more] [--value V] [--every-pair PLIES] [--wins-too]  the moves that held where the same colour lost the other game of a pair",
     korvel::tool::RunLearnBook},
    {"find-position", "find-position [--reversed] <FEN> <file.pdn>...  every game that reaches the position, with the move it played there",
     korvel::tool::RunFindPosition},
};

void PrintCommands() {
  std::printf("usage: korvel-tool <command> [arguments]\n");
  // The word field isn't printed, so each usage text has to begin with the command's word itself.
  for (const ToolCommand& command : kToolCommands) std::printf("  %s\n", command.usage);
}

// Called wrongly, the tool lists its commands and fails.
int Usage() {
  PrintCommands();
  return 1;
}

// Help that was asked for returns 0, while Usage prints the same list but returns 1, so a script
// can tell a wrong call from a request for help.
int Help() {
  std::printf("%s\nThe developer and data tools: perft, databases, the opening book, matches.\n\n",
              korvel::VersionText("korvel-tool").c_str());
  PrintCommands();
  // This text is printf's format string, so a percent sign added to it must be doubled.
  std::printf(
      "  --help, -h                this text\n"
      "  --version                 the title, the built-in nets' generation and the bench signature\n"
      "\n"
      "The tools that search read the same files as korvel (nets, search_params.txt, opening.obk,\n"
      "database.pcd and db_dtw/ in the current folder, the user's db_dtw): see korvel --help.\n"
      "See korvel-tool(1).\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Held as a std::string so that the comparisons below compare characters and not pointers.
  const std::string word = argv[1];
  // The help and version options count in the first place alone: in "perft --help" the option is
  // handed to perft as an argument.
  if (word == "--help" || word == "-h") return Help();
  if (word == "--version") {
    std::fputs(korvel::VersionText("korvel-tool").c_str(), stdout);
    return 0;
  }
  // Skips the program's name and the command word: "korvel-tool perft 6" gives the one argument
  // "6", and a bare "korvel-tool levels" an empty list. The argc test above must come first, since
  // with no command word argv + 2 would lie beyond argv + argc.
  korvel::tool::Args args(argv + 2, argv + argc);
  for (const ToolCommand& command : kToolCommands)
    if (word == command.word) return command.run(args);
  // Reached when no row matched; the word is named before the list, and the exit status is 1.
  std::printf("unknown command: %s\n", word.c_str());
  return Usage();
}
