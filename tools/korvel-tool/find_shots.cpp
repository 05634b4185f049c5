// korvel-tool find-shots: positions of PDN games where one move wins material by force, a shot:
// the side to move has no capture, its best move gives a man away (the opponent must take), and
// that move scores at least a man (100) more than every other move and at least 50, while the
// others leave the game within 250 of even; each move searched to the depth given.
// One line each, "<FEN> <move> <score> <next best>", the scores from the side to move's view.
// The levels' test of strength reads such a set (tests/data/shots.txt).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/score.h"
#include "commands/console_engine.h"
#include "commands/option_reader.h"
#include "game_records/game_record.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "game_records/text_file.h"
#include "search/engine.h"
#include "search/search_service.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

constexpr const char* kUsage =
    "usage: korvel-tool find-shots <games.pdn>... [--depth D] [--most N]\n"
    "  D plies for every move's search (default 10), N shots at the most (default 50)\n";

constexpr int kShotMargin = 100;  // a man
constexpr int kShotWins = 50;     // the shot leaves the side clearly ahead
constexpr int kOpenGame = 250;    // the other moves leave it within this of even

// The score of `move` in `board` for its side: the child searched `depth - 1` plies from an empty
// table, so that the order of the searches does not matter.
int MoveScore(SearchService& service, const Board& board, Move move, int depth) {
  SearchRequest request;
  request.start = board;
  request.moves = {move};
  request.limits.depth = std::max(1, depth - 1);
  request.limits.seconds = kNoTimeLimit;
  request.limits.threads = 1;
  request.memory = SearchMemory::kForgetAll;
  request.book = false;
  const SearchAnswer answer = service.Search(request);
  if (answer.move == kNoMove) return WinAt(1);  // the opponent has no move after it
  return -answer.score;
}

// True, with the shot's line, when `board` holds a shot.
bool FindShot(SearchService& service, const Board& board, int depth, std::string& line) {
  if (CaptureSources(board, board.sideToMove) != 0) return false;
  MoveList moves;
  GenerateMoves(board, moves);
  if (moves.count < 2) return false;
  int best = -kLargestScore - 1, next = -kLargestScore - 1;
  Move bestMove = kNoMove;
  for (int i = 0; i < moves.count; ++i) {
    const int score = MoveScore(service, board, moves.moves[i], depth);
    if (score > best) {
      next = best;
      best = score;
      bestMove = moves.moves[i];
    } else if (score > next) {
      next = score;
    }
  }
  Board after = board;
  ApplyMove(after, bestMove);
  // A sacrifice (the opponent must capture after it) that wins: from a game still open, the side
  // ends ahead. Saving a lost game by giving less away is no shot, and a decided one no test.
  if (CaptureSources(after, after.sideToMove) == 0 || best < next + kShotMargin || best < kShotWins ||
      next > kOpenGame || next < -kOpenGame || IsDecisive(best))
    return false;
  line = WriteFen(board) + " " + PdnMoveText(bestMove) + " " + std::to_string(best) + " " + std::to_string(next);
  return true;
}

}  // namespace

int RunFindShots(const Args& args) {
  std::vector<std::string> files;
  int depth = 10;
  int most = 50;
  OptionReader reader;
  reader.Depth("--depth", depth).Integer("--most", most, 1, 100000).Plain([&](const std::string& file) {
    files.push_back(file);
    return true;
  });
  if (!reader.Read(args) || files.empty()) {
    if (!reader.problem().empty()) std::printf("find-shots: %s\n", reader.problem().c_str());
    std::printf("%s", kUsage);
    return 1;
  }
  if (!PrepareConsoleEngine("", 64)) return 1;
  engine.settings.UseBook = 0;
  SearchService service(engine);
  std::set<std::uint64_t> seen;
  int found = 0;
  auto record = std::make_unique<GameRecord>();
  for (const std::string& file : files) {
    std::string text;
    if (!ReadTextFile(file, text)) {
      std::printf("Can't read %s\n", file.c_str());
      return 1;
    }
    for (const std::string& game : SplitPdnGames(text)) {
      if (!ReadPdnGame(*record, game, nullptr)) continue;
      Board board = record->startPosition;
      for (int ply = 0; ply < record->currentPly && found < most; ++ply) {
        std::string line;
        if (seen.insert(board.hashKey).second && FindShot(service, board, depth, line)) {
          std::printf("%s\n", line.c_str());
          std::fflush(stdout);
          ++found;
        }
        ApplyMove(board, record->moves[ply]);
      }
      if (found >= most) return 0;
    }
  }
  return 0;
}

}  // namespace korvel::tool
