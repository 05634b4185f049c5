#include "game_records/legal_move_text.h"

#include <gtest/gtest.h>

#include "board/fen.h"
#include "game_records/pdn_move_text.h"

namespace korvel {
namespace {

// What an engine or a ballots file may write for a move, and what the match makes of it: the
// move in full PDN text, or why it is refused.
TEST(LegalMoveText, FindsTheMoveATextNames) {
  const char* start = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
  const char* tripleJump = "B:W6,15,24:B1.";
  // A king on 2 can take the four men round the diamond either way and lands back on 2.
  const char* roundTrip = "B:W6,7,14,15:BK2.";
  const struct {
    const char* fen;
    const char* text;
    const char* expected;
  } cases[] = {
      {start, "11-15", "11-15"},
      {start, "9-18", "illegal move"},
      {start, "22-18", "illegal move"},         // a White move with Black to play
      {"B:W15:B11.", "11-16", "illegal move"},  // a capture is pending
      {"B:W15:B11.", "11x18", "11x18"},
      {tripleJump, "1x10x19x28", "1x10x19x28"},
      {tripleJump, "1x28", "1x10x19x28"},
      {tripleJump, "1x10", "illegal move"},
      {tripleJump, "1x10x19", "illegal move"},
      {roundTrip, "2x2", "ambiguous move"},
      {roundTrip, "2x11x18x9x2", "2x11x18x9x2"},
      {roundTrip, "2x9x18x11x2", "2x9x18x11x2"},
      {start, "", "unreadable move"},
      {start, "11", "unreadable move"},
      {start, "11-15-", "unreadable move"},
      {start, "0-4", "unreadable move"},
      {start, "11-33", "unreadable move"},
      {start, "1115-19", "unreadable move"},
      {start, "eleven-15", "unreadable move"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.text);
    Board board;
    ASSERT_TRUE(ReadFen(c.fen, board));
    Move move = kNoMove;
    std::string why;
    const bool found = FindLegalMove(board, c.text, move, why);
    EXPECT_EQ(found ? PdnMoveText(move) : why, c.expected);
  }
}

}  // namespace
}  // namespace korvel
