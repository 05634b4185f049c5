#include "commands/selfplay_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "board/apply_move.h"
#include "board/game_end.h"
#include "board/movegen.h"
#include "commands/command_search.h"
#include "endgame/endgame_db.h"
#include "search/engine.h"

namespace korvel {
namespace {

constexpr int kRandomMoveTries = 8;
// A third repetition or 80 plies without a capture or man move draw; the 400th ply is never played.
constexpr GameEndRules kSelfPlayRules{3, 80, 400};

PlyRecord UnsearchedPly(Move move) { return PlyRecord{move, 0, 0, 0, 0}; }

// The active database's verdict on `board`, or none when it has none or the board has more than
// pieceLimit pieces.
std::optional<GameResult> AdjudicatedResult(const Board& board, int pieceLimit) {
  if (board.pieceCount[0] + board.pieceCount[1] > pieceLimit) return std::nullopt;
  switch (GameVerdict(engine.database, board)) {
    case DbResult::Draw:
      return GameResult::kDraw;
    case DbResult::BlackWins:
      return GameResult::kBlackWins;
    case DbResult::WhiteWins:
      return GameResult::kWhiteWins;
    default:
      return std::nullopt;
  }
}

const char* TerminationText(const GameEnd& end) {
  switch (end.reason) {
    case GameEndReason::kNoMove:
      return "no legal moves";
    case GameEndReason::kDatabase:
      return end.result == GameResult::kDraw ? "endgame database draw" : "endgame database win";
    case GameEndReason::kRepetition:
      return "threefold repetition";
    case GameEndReason::kQuietPlies:
      return "40 moves each without a capture or man move";
    default:
      return "reached the 400 ply limit";
  }
}

// Draws openings until a search finds one within the window. False (with game.failure set) when
// none can be found; otherwise `board` and game.plies hold the accepted opening.
bool DrawOpening(const SelfPlaySettings& settings, RandomGenerator& random, Board& board,
                 CommandGame& searched, SelfPlayGame& game) {
  for (int attempt = 1;; ++attempt) {
    SetStartPosition(board);
    game.plies.clear();
    searched.NewGame(board);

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
      searched.moves.push_back(move);
      game.plies.push_back(UnsearchedPly(move));
    }
    if (!stuck) {
      const PlyRecord score = CommandSearch(searched, board, settings.depth, settings.seconds);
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
// the window; a rejected one is taken back from the board, the searched game and the plies.
bool TryRandomMove(const SelfPlaySettings& settings, RandomGenerator& random, const MoveList& moves,
                   Board& board, CommandGame& searched, SelfPlayGame& game) {
  const Board before = board;
  for (int attempt = 0; attempt < kRandomMoveTries; ++attempt) {
    const Move move = moves.moves[random.Next() % static_cast<std::uint64_t>(moves.count)];
    PlayAndRecord(searched, board, UnsearchedPly(move), game.plies);
    const PlyRecord score = CommandSearch(searched, board, settings.depth, settings.seconds);
    if (std::abs(score.eval) <= settings.randomMoveMaxEval) return true;
    board = before;
    searched.moves.pop_back();
    game.plies.pop_back();
  }
  return false;
}

}  // namespace

SelfPlayGame PlaySelfPlayGame(const SelfPlaySettings& settings, RandomGenerator& random) {
  SelfPlayGame game;
  Board board;
  CommandGame searched;
  if (!DrawOpening(settings, random, board, searched, game)) return game;

  game.recordedStart = board;
  game.firstRecordedPly = static_cast<int>(game.plies.size());
  const bool randomMoveOn = settings.randomMoveMin >= 0;
  int randomMovePly =
      randomMoveOn ? random.RandomInRange(settings.randomMoveMin, settings.randomMoveMax) : -1;
  const int openingPlies = game.firstRecordedPly;
  PositionCounts seen;  // positions since the opening
  const DatabaseVerdict database = [&settings](const Board& position) {
    return AdjudicatedResult(position, settings.adjudicatePieces);
  };

  for (;;) {
    // The board counts the plies since the last capture or man move; those of the opening do not
    // count against the game.
    const int played = static_cast<int>(game.plies.size());
    const int quietPlies = std::min<int>(board.quietKingMoves, played - openingPlies);
    const GameEnd end = JudgeGame(board, seen.Add(board), quietPlies, played, kSelfPlayRules, database);
    if (end.Over()) {
      game.result = ResultText(end.result);
      game.termination = TerminationText(end);
      break;
    }
    MoveList moves;
    GenerateMoves(board, moves);
    if (randomMovePly >= 0 && !game.randomMoveMade && randomMovePly <= static_cast<int>(game.plies.size()) &&
        moves.count >= 2) {
      randomMovePly = -1;
      if (TryRandomMove(settings, random, moves, board, searched, game)) {
        // What came before the random move is not the engine's own play: the game starts after it.
        game.recordedStart = board;
        game.firstRecordedPly = static_cast<int>(game.plies.size());
        game.randomMoveMade = true;
        continue;
      }
    }
    PlayAndRecord(searched, board, CommandSearch(searched, board, settings.depth, settings.seconds), game.plies);
  }
  return game;
}

}  // namespace korvel
