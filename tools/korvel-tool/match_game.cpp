#include "match_game.h"

#include <optional>

#include "board/apply_move.h"
#include "board/game_end.h"
#include "board/movegen.h"
#include "endgame/builtin_db.h"
#include "game_records/pdn_move_text.h"
#include "game_records/transcript.h"
#include "legal_move_text.h"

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

class GamePlay {
 public:
  GamePlay(GamePlayer black, GamePlayer white, const GameRules& rules)
      : players_{black, white}, rules_(rules) {
    SetStartPosition(board_);
    goMoves_ = std::string(" ") + kStartPositionFen;
  }

  GameOutcome Play(const Ballot& ballot) {
    for (const Move move : ballot.moves) Apply(move);
    for (int side : {kBlack, kWhite}) {
      std::string failure;
      if (!players_[side].engine->Start(failure) || !players_[side].engine->Send("newgame", failure))
        return Lose(side, players_[side].name + " " +
                              (failure.rfind("crashed", 0) == 0 ? failure : "could not start: " + failure));
    }
    // A third repetition or 80 plies without a capture or man move draw.
    const GameEndRules endRules{3, 80, rules_.maxPlies};
    DatabaseVerdict database;
    if (rules_.useDatabase) {
      database = [](const Board& board) -> std::optional<GameResult> {
        if (board.pieceCount[0] + board.pieceCount[1] > 4) return std::nullopt;
        return DatabaseResult(board);
      };
    }
    for (;;) {
      const int side = board_.sideToMove;
      // The board counts the plies since the last capture or man move; a game starts from the
      // start position, where that count is 0, and ends at 80, long before the count could wrap.
      const GameEnd end = JudgeGame(board_, seen_.Add(board_), board_.quietKingMoves,
                                    static_cast<int>(outcome_.moves.size()), endRules, database);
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
      const EngineAnswer answer = player.engine->Ask(rules_.goPrefix + goMoves_, rules_.moveTimeout);
      if (answer.kind == EngineAnswer::Kind::kFailed) return Lose(side, player.name + " " + answer.failure);
      if (answer.kind == EngineAnswer::Kind::kNoMove) {
        player.engine->Stop();
        return Lose(side, player.name + " claimed to have no move");
      }
      Move move = kNoMove;
      std::string why;
      if (!FindLegalMove(board_, answer.move, move, why)) {
        player.engine->Stop();
        return Lose(side, player.name + " played an " + why + " " + answer.move.substr(0, 40));
      }
      Apply(move);
    }
  }

 private:
  void Apply(Move move) {
    ApplyMove(board_, move);
    outcome_.moves.push_back(move);
    goMoves_ += " " + PdnMoveText(move);
  }

  GameOutcome End(const char* result, const std::string& termination) {
    outcome_.result = result;
    outcome_.termination = termination;
    return outcome_;
  }

  GameOutcome Lose(int side, const std::string& termination) {
    return End(side == kBlack ? kWhiteWins : kBlackWins, termination);
  }

  GamePlayer players_[2];
  const GameRules& rules_;
  Board board_;
  std::string goMoves_;  // the start position and every move so far, as the go line ends
  PositionCounts seen_;
  GameOutcome outcome_;
};

}  // namespace

GameOutcome PlayMatchGame(const Ballot& ballot, GamePlayer black, GamePlayer white, const GameRules& rules) {
  return GamePlay(black, white, rules).Play(ballot);
}

}  // namespace korvel::tool
