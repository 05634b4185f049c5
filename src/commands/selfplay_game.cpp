#include "commands/selfplay_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "board/fen.h"
#include "board/game_end.h"
#include "board/movegen.h"
#include "commands/command_search.h"
#include "play/game_session.h"
#include "endgame/endgame_db.h"
#include "search/engine.h"

namespace korvel {
namespace {

constexpr int kRandomMoveTries = 8;
// A third repetition or 80 plies without a capture or man move draw; the 400th ply is never played.
constexpr GameEndRules kSelfPlayEnds{3, 80, 400};

PlyRecord UnsearchedPly(Move move) { return PlyRecord{move, 0, 0, 0, 0}; }

// The active database's verdict on `board`, or none when it has none or the board has more than
// pieceLimit pieces.
std::optional<GameResult> AdjudicatedResult(const Board& board, int pieceLimit) {
  if (board.pieceCount[0] + board.pieceCount[1] > pieceLimit) return std::nullopt;
  return GameResultOf(GameVerdict(engine.database, board));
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
// none can be found; otherwise the session and game.plies hold the accepted opening.
bool DrawOpening(const SelfPlaySettings& settings, RandomGenerator& random, GameSession& session,
                 SearchMemory& memory, SelfPlayGame& game) {
  for (int attempt = 1;; ++attempt) {
    Board start;
    SetStartPosition(start);
    session.NewGame(start);
    game.plies.clear();
    memory = SearchMemory::kForgetAll;  // a new game: its first search starts from an empty table

    bool stuck = false;
    const int randomPlies = random.RandomInRange(settings.randomPliesMin, settings.randomPliesMax);
    for (int i = 0; i < randomPlies && !stuck; ++i) {
      MoveList moves;
      GenerateMoves(session.Position(), moves);
      if (moves.count == 0) {
        stuck = true;
        break;
      }
      const Move move = moves.moves[random.Next() % static_cast<std::uint64_t>(moves.count)];
      session.Play(move);
      game.plies.push_back(UnsearchedPly(move));
    }
    if (!stuck) {
      const PlyRecord score = CommandSearch(session, memory, settings.depth, settings.seconds);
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
// the window; a rejected one is taken back from the game and the plies.
bool TryRandomMove(const SelfPlaySettings& settings, RandomGenerator& random, const MoveList& moves,
                   GameSession& session, SearchMemory& memory, SelfPlayGame& game) {
  const int before = session.Ply();
  for (int attempt = 0; attempt < kRandomMoveTries; ++attempt) {
    const Move move = moves.moves[random.Next() % static_cast<std::uint64_t>(moves.count)];
    session.Play(move);
    game.plies.push_back(UnsearchedPly(move));
    const PlyRecord score = CommandSearch(session, memory, settings.depth, settings.seconds);
    if (std::abs(score.eval) <= settings.randomMoveMaxEval) return true;
    session.GoToPly(before);
    session.CutAfterShown();
    game.plies.pop_back();
  }
  return false;
}

}  // namespace

SessionRules SelfPlayRules(const SelfPlaySettings& settings) {
  const int pieceLimit = settings.adjudicatePieces;
  return SessionRules{kSelfPlayEnds, [pieceLimit](const Board& position) {
                        return AdjudicatedResult(position, pieceLimit);
                      }};
}

SelfPlayGame PlaySelfPlayGame(const SelfPlaySettings& settings, RandomGenerator& random) {
  SelfPlayGame game;
  GameSession session(SelfPlayRules(settings));
  SearchMemory memory = SearchMemory::kForgetAll;
  if (!DrawOpening(settings, random, session, memory, game)) return game;

  game.recordedStart = session.Position();
  game.firstRecordedPly = static_cast<int>(game.plies.size());
  const bool randomMoveOn = settings.randomMoveMin >= 0;
  int randomMovePly =
      randomMoveOn ? random.RandomInRange(settings.randomMoveMin, settings.randomMoveMax) : -1;
  // The opening is not the engine's own play: its positions and quiet plies do not count against
  // the game. The ply limit counts it.
  session.JudgeFrom(session.Ply());

  for (;;) {
    const GameEnd end = session.End();
    if (end.Over()) {
      game.result = ResultText(end.result);
      game.termination = TerminationText(end);
      break;
    }
    MoveList moves;
    GenerateMoves(session.Position(), moves);
    if (randomMovePly >= 0 && !game.randomMoveMade && randomMovePly <= static_cast<int>(game.plies.size()) &&
        moves.count >= 2) {
      randomMovePly = -1;
      if (TryRandomMove(settings, random, moves, session, memory, game)) {
        // What came before the random move is not the engine's own play: the game starts after it.
        game.recordedStart = session.Position();
        game.firstRecordedPly = static_cast<int>(game.plies.size());
        game.randomMoveMade = true;
        continue;
      }
    }
    const PlyRecord ply = CommandSearch(session, memory, settings.depth, settings.seconds);
    if (session.Play(ply.move) != PlayResult::kPlayed) {
      game.failure = "The search answered no legal move in " + WriteFen(session.Position()) + "\n";
      return game;
    }
    game.plies.push_back(ply);
  }
  return game;
}

}  // namespace korvel
