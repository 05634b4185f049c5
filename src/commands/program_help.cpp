/*
 * Builds the two help texts as strings and prints neither, so the caller decides where they go.
 * Both carry the program banner; the version text adds the net generation and the bench node count
 * from constants, so those numbers need no edit here. The usage text is fixed prose: a command
 * word, variable or file name changed elsewhere does not reach it and has to be changed here by
 * hand.
 */
#include "commands/program_help.h"

#include "settings/build_facts.h"
#include "settings/program_name.h"

namespace korvel {

std::string VersionText(const char* program) {
  // The null test comes first because a std::string cannot be built from a null pointer. With
  // "korvel-tool" the line is that name followed by the banner in parentheses; with null it is the
  // banner alone.
  std::string text = program ? std::string(program) + " (" + kProgramBanner + ")\n" : std::string(kProgramBanner) + "\n";
  text += "Built-in nets: training generation " + std::to_string(kBuiltInNetsGeneration) + "\n";
  // Only the node count is a constant. The depth and thread count beside it are literal text, to
  // be kept in step with the search that yields the count.
  text += "Bench signature: " + std::to_string(kBenchSignature) + " nodes (korvel bench: depth 20, 1 thread)\n";
  return text;
}

std::string EntryUsageText() {
  // The adjacent literals are joined into one, so a line ends only where its literal has a line
  // end. Continuation lines are padded to the column of the description above them.
  return std::string(kProgramBanner) +
         "\n"
         "\n"
         "Usage: korvel                        open the board window\n"
         "       korvel [--] FILE.pdn          open it with the game of that file loaded (of a file\n"
         "                                     of several games, the one chosen from its list)\n"
         "       korvel COMMAND [ARGUMENTS]    run one console command and exit\n"
         "       korvel --help | --version\n"
         "\n"
         "Commands (the first word is matched by its beginning, case and all: \"benchmark\" runs bench,\n"
         "so a game file whose name begins with one is named as ./bench.pdn or after --; each command\n"
         "prints its options when it is given none):\n"
         "  bench [DEPTH] [HASH_MB] [THREADS]     search 19 fixed positions; the node total is the signature\n"
         "  pdncheck FILE.pdn...                  count the games and training positions in PDN files\n"
         "  exporttraining [OPTIONS] FILE.pdn...  turn games into training data for the nets, in NN/\n"
         "  selfplay OUT.pdn [OPTIONS]            engine-against-engine games written as annotated PDN\n"
         "  rescore OUT.pdn IN.pdn... [OPTIONS]   search the games' positions again, store new evaluations\n"
         "  netcheck OUT.txt IN.pdn... [--max N]  compare incremental and full evaluation of the nets\n"
         "  savenets OUT.knn                      write the loaded nets as one binary nets file\n"
         "The developer tools (perft, matches, database and book builders) are korvel-tool's.\n"
         "\n"
         "Environment:\n"
         "  DISPLAY, WAYLAND_DISPLAY  the display the window opens on; without one it does not open\n"
         "  QT_QPA_PLATFORM, QT_SCALE_FACTOR and Qt's other variables: how the window is drawn\n"
         "  XDG_CONFIG_HOME           holds korvel/korvel.ini, the window's settings and recent games\n"
         "                            (default ~/.config/korvel/korvel.ini)\n"
         "  XDG_DATA_HOME             holds korvel/db_dtw, the 6-piece database built from the window\n"
         "                            (default ~/.local/share/korvel/db_dtw)\n"
         "  HOME                      the base of both defaults\n"
         "  KORVEL_STATUS_FILE        a file the window keeps holding its status text and the turn\n"
         "\n"
         "Files read from the current folder when present:\n"
         "  Nets24.knn or engines/Nets24.knn   nets in place of the built-in ones\n"
         "  NN/                                text nets (NN/CheckersPerspective.txt) and training data\n"
         "  search_params.txt                  search parameters in place of the built-in ones\n"
         "  opening.obk                        an opening book on top of the built-in one\n"
         "  database.pcd                       a 4-piece database archive in place of the built-in one\n"
         "  db_dtw/                            distance-to-win database files (before the user's own)\n"
         "A console command whose output reaches no file, pipe or terminal writes it into bench.txt.\n"
         "\n"
         "See korvel(1) and korvel-tool(1).\n";
}

}  // namespace korvel
