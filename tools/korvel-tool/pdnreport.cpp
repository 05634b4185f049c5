// pdnreport: per-file account of how the PDN reader takes a game collection. For each skipped
// game it shows why and where reading stopped and the legal moves there, so that a defect in the
// file can be told from a fault of the reader; for each game read it checks, with an independent
// scan of the words, that no move-like word was passed over or left unread. Games are read as the
// training tools read them: a game longer than the game record or holding a NUL byte is skipped.
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/game_record.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "game_records/text_file.h"
#include "pdn_scan.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

std::string LegalMoves(const Board& board) {
  MoveList list;
  GenerateMoves(board, list);
  std::string text;
  for (int i = 0; i < list.count; ++i) text += (i ? " " : "") + PdnMoveText(list.moves[i]);
  return text.empty() ? "none" : text;
}

// Tag values and words are shown cut to this length: a report line stays a line.
constexpr std::size_t kShownCharacters = 80;

// False when the file cannot be read.
bool ReportFile(const std::string& path, GameRecord& record, int& totalRead, int& totalSkipped) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    std::printf("%s: cannot be read\n", path.c_str());
    return false;
  }
  const std::vector<std::string> games = SplitPdnGames(text);
  int read = 0, skipped = 0, incomplete = 0;
  for (std::size_t g = 0; g < games.size(); ++g) {
    const std::string& game = games[g];
    std::size_t stop = 0;
    const PdnGameStatus status = ReadWholePdnGame(record, game, nullptr, stop);
    const std::string who = Shortened(TagValue(game, "Event"), kShownCharacters) + " / " +
                            Shortened(TagValue(game, "Black"), kShownCharacters) + " - " +
                            Shortened(TagValue(game, "White"), kShownCharacters);
    if (status == PdnGameStatus::kRead) {
      ++read;
      const int words = MoveLikeWords(game);
      if (words != record.currentPly) {
        ++incomplete;
        std::printf("  game %zu (%s): read %d moves, the text has %d move-like words\n", g + 1, who.c_str(),
                    record.currentPly, words);
      }
      continue;
    }
    ++skipped;
    if (status == PdnGameStatus::kTooLong) {
      std::printf("  game %zu (%s): skipped, longer than %d moves\n", g + 1, who.c_str(), kMaxGameMoves);
      continue;
    }
    if (status == PdnGameStatus::kNulByte) {
      std::printf("  game %zu (%s): skipped, a NUL byte at character %zu of the game\n", g + 1, who.c_str(),
                  game.find('\0') + 1);
      continue;
    }
    Board board;
    ReplayGame(record, board, {});
    std::size_t end = stop;
    while (end < game.size() && !std::isspace(static_cast<unsigned char>(game[end]))) ++end;
    std::printf("  game %zu (%s): skipped at ply %d (%s to move), word \"%s\"\n", g + 1, who.c_str(),
                record.currentPly + 1, board.sideToMove == kBlack ? "Black" : "White",
                Shortened(std::string_view(game).substr(stop, end - stop), kShownCharacters).c_str());
    std::printf("    position %s\n    legal moves: %s\n", WriteFen(board).c_str(), LegalMoves(board).c_str());
  }
  std::printf("%s: %zu games, %d read, %d skipped, %d read with move-like words left over\n", path.c_str(),
              games.size(), read, skipped, incomplete);
  totalRead += read;
  totalSkipped += skipped;
  return true;
}

}  // namespace

// Exit code 1 when a file could not be read or a game was skipped, so that a script can tell a
// clean collection from one that needs a look.
int RunPdnReport(const Args& args) {
  if (args.empty()) {
    std::printf("usage: korvel-tool pdnreport <file.pdn> [more files]\n");
    return 1;
  }
  GameRecord record;
  int read = 0, skipped = 0;
  bool allReadable = true;
  for (const std::string& path : args) allReadable &= ReportFile(path, record, read, skipped);
  std::printf("total: %d read, %d skipped\n", read, skipped);
  return allReadable && skipped == 0 ? 0 : 1;
}

}  // namespace korvel::tool
