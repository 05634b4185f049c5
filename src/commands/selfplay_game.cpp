#include "commands/selfplay_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "commands/command_search.h"
#include "endgame/endgame_db.h"
#include "search/engine.h"

namespace korvel {
namespace {

constexpr const char* kDraw = "1/2-1/2";
constexpr const char* kBlackWins = "1-0";
constexpr const char* kWhiteWins = "0-1";
constexpr int kRandomMoveTries = 8;
constexpr int kQuietPlyLimit = 79;  // 80 plies without a capture or man move draw
constexpr int kPlyLimit = 399;      // the 400th ply is never played

PlyRecord UnsearchedPly(Move move) { return PlyRecord{move, 0, 0, 0, 0}; }

// The active database's verdict on `board` as a result text, or null when it has none or the
// board has more than pieceLimit pieces.
const char* AdjudicatedResult(const Board& board, int pieceLimit) {
  if (board.pieceCount[0] + board.pieceCount[1] > pieceLimit) return nullptr;
  switch (GameVerdict(engine.database, board)) {
    case DbResult::Draw:
      return kDraw;
    case DbResult::BlackWins:
      return kBlackWins;
    case DbResult::WhiteWins:
      return kWhiteWins;
    default:
      return nullptr;
  }
}

// Draws openings until a search finds one within the window. False (with game.failure set) when
// none can be found; otherwise `board` and game.plies hold the accepted opening.
bool DrawOpening(const SelfPlaySettings& settings, RandomGenerator& random, Board& board,
                 SelfPlayGame& game) {
  for (int attempt = 1;; ++attempt) {
    SetStartPosition(board);
    game.plies.clear();
    if (!NewGame(engine, board)) {
      game.failure = "The engine is busy\n";
      return false;
    }

    bool stuck = false;
    const int randomPlies = random.RandomInRange(settings.randomPliesMin, settings.randomPliesMax);
    for (int i = 0; i < randomPlies && !stuck; ++i) {
      MoveList moves;
      GenerateMoves(board, moves);
      if (moves.count == 0) {
        stuck = true;
        break;
      }
      const Move move = moves.moves[random.Next() % static_cast<std::uint64_t>(moves.count)];
      ApplyMove(board, move);
      AppendMove(engine.game, move);
      game.plies.push_back(UnsearchedPly(move));
    }
    if (!stuck) {
      const PlyRecord score = CommandSearch(board, settings.depth, settings.seconds);
      if (std::abs(score.eval) <= settings.maxEval) return true;
      // Without random plies every attempt is the same position: it can never come out better.
      if (settings.randomPliesMax == 0) {
        char line[200];
        std::snprintf(
            line, sizeof line,
            "The start position scores %d, outside +/- %d, and without random plies no other opening "
            "can be drawn\n",
            score.eval, settings.maxEval);
        game.failure = line;
        ++game.openingsDiscarded;
        return false;
      }
    }
    ++game.openingsDiscarded;
    if (attempt >= kMaxOpeningAttempts) {
      char line[120];
      std::snprintf(line, sizeof line, "No opening within +/- %d found in %d attempts\n", settings.maxEval,
                    kMaxOpeningAttempts);
      game.failure = line;
      return false;
    }
  }
}

// Up to eight random moves, each kept only when a search finds the position after it within
// the window; a rejected one is taken back from the board, the engine's record and the plies.
bool TryRandomMove(const SelfPlaySettings& settings, RandomGenerator& random, const MoveList& moves,
                   Board& board, SelfPlayGame& game) {
  const Board before = board;
  for (int attempt = 0; attempt < kRandomMoveTries; ++attempt) {
    const Move move = moves.moves[random.Next() % static_cast<std::uint64_t>(moves.count)];
    const int recordedPly = engine.game.currentPly;
    PlayAndRecord(board, UnsearchedPly(move), game.plies);
    const PlyRecord score = CommandSearch(board, settings.depth, settings.seconds);
    if (std::abs(score.eval) <= settings.randomMoveMaxEval) return true;
    board = before;
    if (engine.game.currentPly > recordedPly) {  // AppendMove stores nothing past the record's end
      --engine.game.currentPly;
      engine.game.moves[engine.game.currentPly] = kNoMove;
    }
    game.plies.pop_back();
  }
  return false;
}

}  // namespace

SelfPlayGame PlaySelfPlayGame(const SelfPlaySettings& settings, RandomGenerator& random) {
  SelfPlayGame game;
  Board board;
  if (!DrawOpening(settings, random, board, game)) return game;

  game.recordedStart = board;
  game.firstRecordedPly = static_cast<int>(game.plies.size());
  const bool randomMoveOn = settings.randomMoveMin >= 0;
  int randomMovePly =
      randomMoveOn ? random.RandomInRange(settings.randomMoveMin, settings.randomMoveMax) : -1;
  const int openingPlies = game.firstRecordedPly;
  std::unordered_map<std::uint64_t, int> seen;  // positions since the opening

  for (;;) {
    MoveList moves;
    GenerateMoves(board, moves);
    if (moves.count == 0) {
      game.result = board.sideToMove == kBlack ? kWhiteWins : kBlackWins;
      game.termination = "no legal moves";
      break;
    }
    if (const char* verdict = AdjudicatedResult(board, settings.adjudicatePieces)) {
      game.result = verdict;
      game.termination = game.result == kDraw ? "endgame database draw" : "endgame database win";
      break;
    }
    if (seen[board.hashKey]++ == 2) {
      game.result = kDraw;
      game.termination = "threefold repetition";
      break;
    }
    // The board counts the plies since the last capture or man move; those of the opening do not
    // count against the game.
    const int quietPlies =
        std::min<int>(board.quietKingMoves, static_cast<int>(game.plies.size()) - openingPlies);
    if (quietPlies > kQuietPlyLimit) {
      game.result = kDraw;
      game.termination = "40 moves each without a capture or man move";
      break;
    }
    if (static_cast<int>(game.plies.size()) > kPlyLimit) {
      game.result = kDraw;
      game.termination = "reached the 400 ply limit";
      break;
    }
    if (randomMovePly >= 0 && !game.randomMoveMade && randomMovePly <= static_cast<int>(game.plies.size()) &&
        moves.count >= 2) {
      randomMovePly = -1;
      if (TryRandomMove(settings, random, moves, board, game)) {
        // What came before the random move is not the engine's own play: the game starts after it.
        game.recordedStart = board;
        game.firstRecordedPly = static_cast<int>(game.plies.size());
        game.randomMoveMade = true;
        continue;
      }
    }
    PlayAndRecord(board, CommandSearch(board, settings.depth, settings.seconds), game.plies);
  }
  return game;
}

}  // namespace korvel
