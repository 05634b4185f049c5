// probe --dtw <folder> <FEN>: the built-in database's answer, then the distance-to-win byte of the
// position in the files of <folder> and the score the distance-to-win probe gives it at ply 0.
#include <cstdio>
#include <filesystem>
#include <string>

#include "board/fen.h"
#include "endgame/dtw_files.h"
#include "endgame/dtw_index.h"
#include "endgame/dtw_tables.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

std::string Meaning(int byte) {
  if (byte == kDtwDraw) return "draw";
  if (byte == kDtwNoValue) return "no value";
  return std::string(byte & 1 ? "the side to move wins" : "the side to move loses") + " after " +
         std::to_string(byte) + (byte == 1 ? " ply" : " plies");
}

}  // namespace

int RunProbeDtw(const Args& args) {
  if (args.size() < 3 || args[0] != "--dtw") {
    std::printf("usage: korvel-tool probe --dtw <folder> <FEN>\n");
    return 1;
  }
  const std::string folder = args[1];
  const Args fenWords(args.begin() + 2, args.end());
  std::string fen;
  for (std::size_t i = 0; i < fenWords.size(); ++i) fen += (i ? " " : "") + fenWords[i];
  Board board;
  if (!ReadFen(fen, board)) {
    std::printf("invalid FEN: %s\n", fen.c_str());
    return 1;
  }
  const int builtIn = RunProbe(fenWords);
  if (builtIn != 0) return builtIn;

  const int file = DtwFileFor(board);
  if (file == kNoDtwFile) {
    std::printf("dtw: no file covers this position (each side needs 1 to 3 pieces)\n");
    return 0;
  }
  // Only the one file the position needs is read, not the whole database.
  DtwTables tables;
  if (!tables.LoadFile(folder, file)) {
    const std::string path = folder + "/" + DtwFileName(file);
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size == DtwFileSize(file))
      std::printf("dtw: cannot read %s with its %u bytes\n", path.c_str(), DtwFileSize(file));
    else
      std::printf("dtw: %s is damaged: %ju of its %u bytes; rebuild it with korvel-tool build-dtw %s\n",
                  path.c_str(), size, DtwFileSize(file), folder.c_str());
    return 1;
  }
  const int byte = tables.Byte(board);
  std::printf("dtw: %s index %u byte %d (%s)\n", DtwFileName(file).c_str(), DtwIndex(board), byte,
              Meaning(byte).c_str());
  const int score = tables.Probe(board, 0);
  if (score == kDtwNotFound) {
    std::printf("dtw score at ply 0: not found (%d)\n", score);
  } else {
    std::printf("dtw score at ply 0 (White's view): %d\n", score);
  }
  return 0;
}

}  // namespace korvel::tool
