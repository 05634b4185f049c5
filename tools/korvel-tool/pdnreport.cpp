// pdnreport: per-file account of how the PDN reader takes a game collection. For each skipped
// game it shows where reading stopped and the legal moves there, so that a defect in the file
// can be told from a fault of the reader; for each game read it checks, with an independent
// pattern scan, that no move-like word was passed over or left unread.
#include <cctype>
#include <cstdio>
#include <regex>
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
#include "tool_commands.h"

namespace korvel::tool {
namespace {

std::string TagValue(const std::string& text, const std::string& name) {
  const std::regex tag("\\[" + name + " \"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(text, match, tag) ? match[1].str() : std::string("?");
}

// Words of the move text (outside tags and comments, after the last FEN tag) that look like a
// move: square numbers joined by "-" or "x", with an optional move number glued in front.
int MoveLikeWords(const std::string& text) {
  std::string moveText;
  std::size_t i = text.rfind("[FEN");
  i = (i == std::string::npos) ? 0 : i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[' || c == '{') {
      const std::size_t close = text.find(c == '[' ? ']' : '}', i);
      if (close == std::string::npos) break;
      moveText += ' ';
      i = close;
      continue;
    }
    moveText += c;
  }
  static const std::regex word("(^|\\s)((\\d+\\.)?\\d+([-x]\\d+)+)(?=\\s|$)");
  int count = 0;
  for (auto it = std::sregex_iterator(moveText.begin(), moveText.end(), word); it != std::sregex_iterator();
       ++it) {
    const std::string found = (*it)[2].str();
    // Result tokens look like moves ("1-0"); they end the game instead.
    if (found == "1-0" || found == "0-1" || found == "2-0" || found == "0-2" || found == "1-1") break;
    ++count;
  }
  return count;
}

std::string LegalMoves(const Board& board) {
  MoveList list;
  GenerateMoves(board, list);
  std::string text;
  for (int i = 0; i < list.count; ++i) text += (i ? " " : "") + PdnMoveText(list.moves[i]);
  return text.empty() ? "none" : text;
}

void ReportFile(const std::string& path, GameRecord& record, int& totalRead, int& totalSkipped) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    std::printf("%s: cannot be read\n", path.c_str());
    return;
  }
  const std::vector<std::string> games = SplitPdnGames(text);
  int read = 0, skipped = 0, incomplete = 0;
  for (std::size_t g = 0; g < games.size(); ++g) {
    const std::string& game = games[g];
    std::size_t stop = 0;
    const bool legal = ReadPdnGame(record, game, nullptr, stop);
    const std::string who =
        TagValue(game, "Event") + " / " + TagValue(game, "Black") + " - " + TagValue(game, "White");
    if (legal) {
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
    Board board;
    ReplayGame(record, board, {});
    std::size_t end = stop;
    while (end < game.size() && !std::isspace(static_cast<unsigned char>(game[end]))) ++end;
    std::printf("  game %zu (%s): skipped at ply %d (%s to move), word \"%s\"\n", g + 1, who.c_str(),
                record.currentPly + 1, board.sideToMove == kBlack ? "Black" : "White",
                game.substr(stop, end - stop).c_str());
    std::printf("    position %s\n    legal moves: %s\n", WriteFen(board).c_str(), LegalMoves(board).c_str());
  }
  std::printf("%s: %zu games, %d read, %d skipped, %d read with move-like words left over\n", path.c_str(),
              games.size(), read, skipped, incomplete);
  totalRead += read;
  totalSkipped += skipped;
}

}  // namespace

int RunPdnReport(const Args& args) {
  if (args.empty()) {
    std::printf("usage: korvel-tool pdnreport <file.pdn> [more files]\n");
    return 1;
  }
  GameRecord record;
  int read = 0, skipped = 0;
  for (const std::string& path : args) ReportFile(path, record, read, skipped);
  std::printf("total: %d read, %d skipped\n", read, skipped);
  return 0;
}

}  // namespace korvel::tool
