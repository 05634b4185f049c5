#pragma once
// When a game is over: the side to move has no move, a position came round the third time, 80
// plies passed without a capture or a man move, a ply limit was reached, or an endgame database
// knows the result. One set of rules for every place that plays games (the window, selfplay,
// the match); each says which limits apply and whether a database is asked.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "board/board.h"

namespace korvel {

enum class GameResult : std::uint8_t { kBlackWins, kWhiteWins, kDraw };

enum class GameEndReason : std::uint8_t {
  kNone,        // the game goes on
  kNoMove,      // the side to move has no legal move and loses
  kDatabase,    // the database's verdict
  kRepetition,  // the same position with the same side to move for the `repetitions`-th time
  kQuietPlies,  // quietPlyLimit plies without a capture or a man move
  kPlyLimit,    // plyLimit plies played
};

struct GameEndRules {
  int repetitions = 3;      // 0: positions may repeat without end
  int quietPlyLimit = 80;   // 0: no limit
  int plyLimit = 0;         // 0: no limit
};

struct GameEnd {
  GameEndReason reason = GameEndReason::kNone;
  GameResult result = GameResult::kDraw;  // meaningful when reason is not kNone
  bool Over() const { return reason != GameEndReason::kNone; }
};

// The database's verdict on a position, or nothing; asked only when the side to move has a move.
using DatabaseVerdict = std::function<std::optional<GameResult>(const Board&)>;

// Judges the position `board` in the order the rules are tried: no move, the database, the
// repetition (timesSeen: how often the position has stood, this time included), the quiet plies,
// the ply limit (pliesPlayed). `database` may be empty.
GameEnd JudgeGame(const Board& board, int timesSeen, int quietPlies, int pliesPlayed, const GameEndRules& rules,
                  const DatabaseVerdict& database = {});

// "1-0", "0-1" or "1/2-1/2".
const char* ResultText(GameResult result);

// The result a text such as a PDN Result tag's value begins with ("1-0", "0-1", "1/2-1/2");
// nothing for any other text ("*", or "2-0" style match scores, which no checkers game ends with).
std::optional<GameResult> ResultOfText(std::string_view text);

}  // namespace korvel
