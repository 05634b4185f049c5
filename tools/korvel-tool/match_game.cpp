#include "match_game.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "board/game_end.h"
#include "board/movegen.h"
#include "endgame/builtin_db.h"
#include "game_records/legal_move_text.h"
#include "game_records/pdn_move_text.h"
#include "game_records/transcript.h"
#include "play/game_session.h"

namespace korvel::tool {
namespace {

constexpr const char* kBlackWins = "1-0";
constexpr const char* kWhiteWins = "0-1";

// The built-in database's verdict, or none. Only positions of at most two pieces a side (what
// the tables hold) and with no capture for either side are judged: a pending capture can
// change the answer within one ply.
std::optional<GameResult> DatabaseResult(const Board& board) {
  if (board.pieceCount[kBlack] > 2 || board.pieceCount[kWhite] > 2) return std::nullopt;
  if (CaptureSources(board, kBlack) != 0 || CaptureSources(board, kWhite) != 0) return std::nullopt;
  switch (ProbeBuiltinDb(board)) {
    case kDbDraw:
      return GameResult::kDraw;
    case kDbBlackWins:
      return GameResult::kBlackWins;
    case kDbWhiteWins:
      return GameResult::kWhiteWins;
    default:
      return std::nullopt;
  }
}

// A third repetition or 80 plies without a capture or man move draw, and so does the ply limit;
// the built-in database judges positions of at most four pieces when the match uses it.
SessionRules MatchRules(const GameRules& rules) {
  SessionRules session{GameEndRules{3, 80, rules.maxPlies}, {}};
  if (rules.useDatabase) {
    session.database = [](const Board& board) -> std::optional<GameResult> {
      if (board.pieceCount[0] + board.pieceCount[1] > 4) return std::nullopt;
      return DatabaseResult(board);
    };
  }
  return session;
}

class GamePlay {
 public:
  GamePlay(GamePlayer black, GamePlayer white, const GameRules& rules)
      : players_{black, white}, rules_(rules), session_(MatchRules(rules)) {
    Board start;
    SetStartPosition(start);
    session_.NewGame(start);
    goMoves_ = std::string(" ") + kStartPositionFen;
  }

  GameOutcome Play(const Ballot& ballot) {
    // The ballot's three moves are man moves, after which none of its positions can come round
    // again: counting repetitions from the start is counting them from the ballot's end.
    for (const Move move : ballot.moves) Apply(move);
    const bool timed = rules_.clock.Timed();
    for (int side : {kBlack, kWhite}) {
      std::string failure;
      if (!players_[side].engine->Start(failure) || !players_[side].engine->Send("newgame", failure) ||
          (timed && !players_[side].engine->WarmUp(failure)))
        return Lose(side, players_[side].name + " " +
                              (failure.rfind("crashed", 0) == 0 ? failure : "could not start: " + failure));
    }
    clock_.Reset(rules_.clock);
    for (;;) {
      const int side = session_.SideToMove();
      const GameEnd end = session_.End();
      switch (end.reason) {
        case GameEndReason::kNoMove:
          return Lose(side, "no legal moves");
        case GameEndReason::kDatabase:
          return End(ResultText(end.result),
                     end.result == GameResult::kDraw ? "endgame database draw" : "endgame database win");
        case GameEndReason::kRepetition:
          return End(ResultText(end.result), "threefold repetition");
        case GameEndReason::kQuietPlies:
          return End(ResultText(end.result), "80 plies without a capture or man move");
        case GameEndReason::kPlyLimit:
          return End(ResultText(end.result), "ply limit " + std::to_string(rules_.maxPlies));
        case GameEndReason::kNone:
          break;
      }

      const GamePlayer& player = players_[side];
      const EngineAnswer answer = timed ? AskOnTheClock(side) : player.engine->Ask(rules_.goPrefix + goMoves_,
                                                                                  rules_.moveTimeout);
      if (timed && (answer.timedOut || (answer.kind != EngineAnswer::Kind::kFailed && clock_.Left(side, 0) <= 0))) {
        outcome_.flagFallen = side;
        return Lose(side, player.name + " lost on time");
      }
      if (answer.kind == EngineAnswer::Kind::kFailed) return Lose(side, player.name + " " + answer.failure);
      if (answer.kind == EngineAnswer::Kind::kNoMove) {
        player.engine->Stop();
        return Lose(side, player.name + " claimed to have no move");
      }
      Move move = kNoMove;
      std::string why;
      if (!FindLegalMove(session_.Position(), answer.move, move, why)) {
        player.engine->Stop();
        return Lose(side, player.name + " played an " + why + " " + answer.move.substr(0, 40));
      }
      Apply(move);
    }
  }

 private:
  // The referee's clock runs from the go line's sending to the answer's reading: the engine is
  // told both sides' time left and the increment, and given no longer than its own time left.
  EngineAnswer AskOnTheClock(int side) {
    const double own = clock_.Left(side, 0);
    char line[160];
    std::snprintf(line, sizeof line, "go clock %.3f %.3f %.6g", own, clock_.Left(side ^ 1, 0),
                  rules_.clock.incrementSeconds);
    const Board& position = session_.Position();
    MoveList legal;
    GenerateMoves(position, legal);
    const EngineAnswer answer = players_[side].engine->Ask(line + goMoves_, own);
    clock_.Start(side, 0);
    clock_.Punch(answer.seconds);
    clock_.Stop(answer.seconds);
    outcome_.timedMoves[side].push_back(
        {answer.seconds, position.pieceCount[kBlack] + position.pieceCount[kWhite], legal.count == 1});
    return answer;
  }

  void Apply(Move move) {
    session_.Play(move);
    goMoves_ += " " + PdnMoveText(move);
  }

  GameOutcome End(const char* result, const std::string& termination) {
    const std::span<const Move> played = session_.MovesToShown();
    outcome_.moves.assign(played.begin(), played.end());
    outcome_.result = result;
    outcome_.termination = termination;
    for (const int side : {kBlack, kWhite}) outcome_.timeLeft[side] = std::max(0.0, clock_.Left(side, 0));
    return outcome_;
  }

  GameOutcome Lose(int side, const std::string& termination) {
    return End(side == kBlack ? kWhiteWins : kBlackWins, termination);
  }

  GamePlayer players_[2];
  const GameRules& rules_;
  GameSession session_;
  GameClock clock_;  // times since the move's go line; only a clock that is not running is read
  std::string goMoves_;  // the start position and every move so far, as the go line ends
  GameOutcome outcome_;
};

}  // namespace

GameOutcome PlayMatchGame(const Ballot& ballot, GamePlayer black, GamePlayer white, const GameRules& rules) {
  return GamePlay(black, white, rules).Play(ballot);
}

}  // namespace korvel::tool
