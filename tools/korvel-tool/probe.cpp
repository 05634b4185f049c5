// probe: the built-in database's answer for one position, in words other programs can compare.
#include <cstdio>
#include <string>

#include "board/fen.h"
#include "endgame/builtin_db.h"
#include "tool_commands.h"

namespace korvel::tool {

int RunProbe(const Args& args) {
  if (!args.empty() && args[0] == "--dtw") return RunProbeDtw(args);
  std::string fen;
  for (std::size_t i = 0; i < args.size(); ++i) fen += (i ? " " : "") + args[i];
  Board board;
  if (fen.empty()) {
    std::printf("usage: korvel-tool probe <FEN>\n");
    return 1;
  }
  if (!ReadFen(fen, board)) {
    std::printf("invalid FEN: %s\n", fen.c_str());
    return 1;
  }
  EndgameDb db;
  LoadBuiltinDb(db);
  if (!db.loaded) {
    std::printf("the built-in database could not be loaded\n");
    ReleaseBuiltinDb();
    return 1;
  }
  // The tables cover at most two pieces per side; beyond that the answer is unknown.
  const int value = board.pieceCount[kBlack] <= db.maxBlack && board.pieceCount[kWhite] <= db.maxWhite
                        ? ProbeBuiltinDb(board)
                        : kDbUnknown;
  static const char* const kWords[] = {"draw", "black wins", "white wins", "unknown"};
  std::printf("%s\n", kWords[value]);
  ReleaseBuiltinDb();
  return 0;
}

}  // namespace korvel::tool
