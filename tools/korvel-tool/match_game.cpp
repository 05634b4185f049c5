#include "match_game.h"

#include <unordered_map>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "endgame/builtin_db.h"
#include "game_records/pdn_move_text.h"
#include "game_records/transcript.h"
#include "legal_move_text.h"

namespace korvel::tool {
namespace {

constexpr const char* kBlackWins = "1-0";
constexpr const char* kWhiteWins = "0-1";
constexpr const char* kDraw = "1/2-1/2";
constexpr int kQuietPlyLimit = 80;  // plies without a capture or a man move that draw

// The built-in database's verdict, or null. Only positions of at most two pieces a side (what
// the tables hold) and with no capture for either side are judged: a pending capture can
// change the answer within one ply.
const char* DatabaseResult(const Board& board) {
  if (board.pieceCount[kBlack] > 2 || board.pieceCount[kWhite] > 2) return nullptr;
  if (CaptureSources(board, kBlack) != 0 || CaptureSources(board, kWhite) != 0) return nullptr;
  switch (ProbeBuiltinDb(board)) {
    case kDbDraw:
      return kDraw;
    case kDbBlackWins:
      return kBlackWins;
    case kDbWhiteWins:
      return kWhiteWins;
    default:
      return nullptr;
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
    for (;;) {
      const int side = board_.sideToMove;
      MoveList legal;
      GenerateMoves(board_, legal);
      if (legal.count == 0) return Lose(side, "no legal moves");
      if (rules_.useDatabase && board_.pieceCount[0] + board_.pieceCount[1] <= 4)
        if (const char* verdict = DatabaseResult(board_))
          return End(verdict,
                     verdict == std::string(kDraw) ? "endgame database draw" : "endgame database win");
      if (++seen_[board_.hashKey] == 3) return End(kDraw, "threefold repetition");
      // The board counts the plies since the last capture or man move; a game starts from the
      // start position, where that count is 0, and ends at 80, long before the count could wrap.
      if (board_.quietKingMoves >= kQuietPlyLimit)
        return End(kDraw, "80 plies without a capture or man move");
      if (static_cast<int>(outcome_.moves.size()) >= rules_.maxPlies)
        return End(kDraw, "ply limit " + std::to_string(rules_.maxPlies));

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
  std::unordered_map<std::uint64_t, int> seen_;
  GameOutcome outcome_;
};

}  // namespace

GameOutcome PlayMatchGame(const Ballot& ballot, GamePlayer black, GamePlayer white, const GameRules& rules) {
  return GamePlay(black, white, rules).Play(ballot);
}

}  // namespace korvel::tool
