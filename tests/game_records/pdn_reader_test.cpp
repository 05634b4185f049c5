/*
 * Checks how PDN text becomes a record, through two readers with different strictness. ReadPdnGame
 * takes what it can and fails on an illegal move alone, keeping the moves before it;
 * ReadWholePdnGame also refuses a game that is too long, has a NUL byte before its end or gives an
 * impossible position, and says which. Both replace what the record held, and both can report the
 * offset where they stopped, which DescribePdnStop turns into a line, a move number and a reason.
 * Expected moves are compared as PDN text, in which captures show all their squares.
 */
#include "game_records/pdn_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "game_records/transcript.h"
#include "record_text.h"

namespace korvel {
namespace {

using testing::MovesText;
using testing::NewGame;

// The text is a std::string because one case holds a NUL in its middle. `moves` is filled for
// failing cases too: the moves before the fault stay in the record.
struct ReadCase {
  const char* what;
  std::string text;
  bool legal;
  const char* moves;       // the moves read, as PDN move texts
  const char* start = "";  // the start position's FEN when not the standard one
};

TEST(PdnReader, ReadsTheMovesOfEachKindOfGameText) {
  // A capture may be written with every square, or with its start and its last or first landing:
  // 9x25 and 9x18 both give 9x18x25, but 9x17x25 fits no sequence. A rejected FEN tag starts again
  // from the standard position, which is why 11-15 is legal a second time. In the last case the
  // tag keeps "(" from finding its partner, so 22-18 is played as a move of the game and 23-19
  // then fails, because it's Black's turn.
  const ReadCase cases[] = {
      {"empty text", "", true, ""},
      {"move numbers and asterisk", "1. 11-15 23-19 2. 8-11 22-17 *", true, "11-15 23-19 8-11 22-17"},
      {"numbers glued to moves", "1.11-15 23-19 2.8-11 22-17 *", true, "11-15 23-19 8-11 22-17"},
      {"single corner with captures", "1. 11-15 22-18 2. 15x22 25x18", true, "11-15 22-18 15x22 25x18"},
      {"plain moves written with x", "11x15 23x19", true, "11-15 23-19"},
      {"moves over several lines", "1. 11-15\n23-19\r\n2.\t8-11 22-17", true, "11-15 23-19 8-11 22-17"},
      {"tags and comments between moves", "[Event \"x 12-16\"]\n11-15 {a 23-19 note} 23-19", true,
       "11-15 23-19"},
      {"token ended by a tag", "11-15[Event \"x\"]23-19", true, "11-15 23-19"},
      {"move number with three dots", "1... 11-15", true, "11-15"},
      {"lone number skipped", "11-15 7 23-19", true, "11-15 23-19"},
      {"words and stray brackets skipped", "Black wins ] } 11-15 ok.", true, "11-15"},
      {"FEN tag for White to move", "[FEN \"W:W21:B1\"]\n1. 21-17", true, "21-17", "W:W21:B1."},
      {"FEN tag without closing quote", "[FEN \"W:W21:B1]\n21-17", true, "21-17", "W:W21:B1."},
      {"FEN tag after moves restarts", "11-15 23-19 [FEN \"B:W21:B1\"] 1-6", true, "1-6", "B:W21:B1."},
      {"rejected FEN still drops the moves", "11-15 [FEN \"X:W21:B1\"] 11-15", true, "11-15"},
      {"double jump with every square", "[FEN \"B:W14,22:B9\"] 9x18x25", true, "9x18x25", "B:W14,22:B9."},
      {"double jump from and final square", "[FEN \"B:W14,22:B9\"] 9x25", true, "9x18x25", "B:W14,22:B9."},
      {"double jump from and first landing", "[FEN \"B:W14,22:B9\"] 9x18", true, "9x18x25", "B:W14,22:B9."},
      {"double jump with a wrong middle", "[FEN \"B:W14,22:B9\"] 9x17x25", false, "", "B:W14,22:B9."},
      {"asterisk ends the game", "11-15 * 23-19", true, "11-15"},
      {"result 2-0 ends the game", "11-15 2-0 23-19", true, "11-15"},
      {"result 1/2-1/2 ends the game", "11-15 1/2-1/2 23-19", true, "11-15"},
      {"result 1-0 ends the game", "11-15 1-0 23-19", true, "11-15"},
      {"unterminated tag ends the game", "11-15 [Event \"cut 23-19", true, "11-15"},
      {"unterminated comment ends the game", "11-15 {cut 23-19", true, "11-15"},
      {"fifth move illegal", "1. 11-15 23-19 2. 8-11 22-17 3. 11-12", false, "11-15 23-19 8-11 22-17"},
      {"move of the wrong side", "23-19", false, ""},
      {"square above 32", "11-15 23-33", false, "11-15"},
      {"square 0", "0-4", false, ""},
      {"exclamation mark voids the move", "11-15! 23-19", false, ""},
      {"more squares than a capture has", "11-15-11-15-11-15-11-15-11-15-11", false, ""},
      {"digits beyond any integer", "99999999999999999999999999-15", false, ""},
      {"NUL ends the text", std::string("11-15\0 23-18 junk-1", 19), true, "11-15"},
      {"a variation is not played", "1. 11-15 23-19 (1... 22-18 15x22 25x18) 2. 8-11 22-17 *", true,
       "11-15 23-19 8-11 22-17"},
      {"nested variations with parentheses in their comments",
       "1. 11-15 23-19 (1... 22-18 (1... 21-17 {a ) ( b} 9-13) 15x22 25x18) 2. 8-11 22-17 *", true,
       "11-15 23-19 8-11 22-17"},
      {"results inside variations end nothing", "1. 11-15 (1. 9-14 1-0) (1. 10-14 *) 23-19 *", true,
       "11-15 23-19"},
      {"variations against the moves", "1. 11-15 23-19(22-18 15x22)2. 8-11(9-14)22-17 *", true,
       "11-15 23-19 8-11 22-17"},
      {"a parenthesis without its partner is a stray character", "1. 11-15 ( 23-19 2. 8-11 22-17 *", true,
       "11-15 23-19 8-11 22-17"},
      {"so is a closing one", "1. 11-15) 23-19 2. ) 8-11 *", true, "11-15 23-19 8-11"},
      {"a variation never reaches across a tag", "11-15 (22-18 [Event \"x\"] 23-19) *", false, "11-15 22-18"},
  };
  for (const ReadCase& c : cases) {
    auto record = NewGame();
    EXPECT_EQ(ReadPdnGame(*record, c.text, nullptr), c.legal) << c.what;
    EXPECT_EQ(MovesText(*record), c.moves) << c.what;
    // An empty `start` stands for the standard position, which the writer must give back exactly.
    const std::string start = *c.start ? c.start : kStartPositionFen;
    EXPECT_EQ(WriteFen(record->startPosition), start) << c.what;
  }
}

TEST(PdnReader, AnIllegalFifthMoveLeavesTheFourBeforeIt) {
  auto record = NewGame();
  // 22-18 is a White move on Black's turn. Reading ends there: 9-13 would be legal, but taking it
  // would leave a game that was never played.
  EXPECT_FALSE(ReadPdnGame(*record, "11-15 23-19 8-11 22-17 22-18 9-13", nullptr));
  EXPECT_EQ(record->currentPly, 4);
  EXPECT_EQ(record->moves[4], kNoMove);
}

// The first text sets a start position of its own; had it stayed, 9-14 would be illegal, as no man
// stands on 9.
TEST(PdnReader, ReadingReplacesWhatTheRecordHeldBefore) {
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record, "[FEN \"W:W21:B1\"] 21-17", nullptr));
  ASSERT_TRUE(ReadPdnGame(*record, "9-14", nullptr));
  EXPECT_EQ(WriteFen(record->startPosition), kStartPositionFen);
  EXPECT_EQ(MovesText(*record), "9-14");
}

TEST(PdnReader, EvalCommentsAnnotateTheMoveBeforeThem) {
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record,
                          "{eval 5} 11-15 {eval 35, depth 12/20} 23-19 {eval 100000} 8-11 {eval -100000} "
                          "22-17 { eval  +12} 9-13 {evaluation 7} 17-14 {eval x} 10x17 {eval -4}",
                          nullptr));
  // The checks below go up to index 6, so the game must have all its seven moves.
  ASSERT_EQ(record->currentPly, 7);
  // The first comment stands before any move and belongs to none.
  EXPECT_EQ(record->moveEvals[0], 35);
  // Values beyond the bounds are held at 32000 and -32000 instead of overflowing the slot.
  EXPECT_EQ(record->moveEvals[1], 32000);
  EXPECT_EQ(record->moveEvals[2], -32000);
  // Blanks around the word and a plus sign are accepted. "evaluation 7" and "eval x" are not
  // evaluations, so the next two slots stay empty.
  EXPECT_EQ(record->moveEvals[3], 12);
  EXPECT_EQ(record->moveEvals[4], kNoEval);
  EXPECT_EQ(record->moveEvals[5], kNoEval);
  EXPECT_EQ(record->moveEvals[6], -4);
}

TEST(PdnReader, EvalCommentAfterAFenTagBelongsToNoMove) {
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record, "11-15 [FEN \"W:W21:B1\"] {eval 9} 21-17", nullptr));
  // The FEN tag drops 11-15 and with it the place the comment could belong to. The slot is in use
  // again by 21-17, which has no comment, so a 9 here would be a wrong note.
  EXPECT_EQ(record->moveEvals[0], kNoEval);
}

// The result is a number from Black's side: 1 for a win, 0.5 for a draw, 0 for a loss. Text after
// a valid result, as in "1-0 (time)", is ignored, but the value must be quoted and the tag's name
// is matched with its capital letter.
TEST(PdnReader, OnlyTheThreeGameResultsOfAResultTagAreTaken) {
  const struct {
    const char* tag;
    double result;
  } cases[] = {
      {"[Result \"1-0\"]", 1.0},        {"[Result \"0-1\"]", 0.0},  {"[Result \"1/2-1/2\"]", 0.5},
      {"[Result \"1-0 (time)\"]", 1.0}, {"[Result \"2-0\"]", 0.25}, {"[Result \"0-2\"]", 0.25},
      {"[Result \"1-1\"]", 0.25},       {"[Result \"*\"]", 0.25},   {"[Result \"1/2\"]", 0.25},
      {"[Result \"1-\"]", 0.25},        {"[Result 1-0]", 0.25},     {"[result \"1-0\"]", 0.25},
  };
  for (const auto& c : cases) {
    auto record = NewGame();
    // 0.25 is no possible result, so finding it afterwards means that the reader left the variable
    // alone.
    double result = 0.25;
    EXPECT_TRUE(ReadPdnGame(*record, std::string(c.tag) + " 11-15", &result)) << c.tag;
    EXPECT_EQ(result, c.result) << c.tag;
    EXPECT_EQ(record->currentPly, 1) << c.tag;
  }
  auto record = NewGame();
  // A caller that doesn't want the result may pass null even when the text has a Result tag.
  EXPECT_TRUE(ReadPdnGame(*record, "[Result \"1-0\"] 11-15", nullptr));
}

TEST(PdnReader, ATwoSquareCaptureTakesTheFirstListedSequenceThatFits) {
  // The king on 14 can take the man on 9 alone, or circle through 23, 16, 7 and 14 either way
  // round; the generator lists the circle through 23 first, and all three end on 5.
  const std::string fen = "[FEN \"B:W11,10,9,13,19,18:BK14\"] ";
  // The king takes 18, 19, 11, 10 and 9 on its way and passes its own first square, 14, before it
  // ends on 5. A short text that fits several sequences takes the first one listed, where
  // FindLegalMove would call it ambiguous: 14x5 also fits the single jump over 9, yet gives the
  // circle. 14x7 fits by its first landing and so picks the other way round.
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {"14x5", "14x23x16x7x14x5"},
      {"14x23", "14x23x16x7x14x5"},
      {"14x7", "14x7x16x23x14x5"},
      {"14x7x16x23x14x5", "14x7x16x23x14x5"},
      {"14x23x16x7x14x5", "14x23x16x7x14x5"},
  };
  for (const auto& c : cases) {
    auto record = NewGame();
    EXPECT_TRUE(ReadPdnGame(*record, fen + c.written, nullptr)) << c.written;
    EXPECT_EQ(MovesText(*record), c.read) << c.written;
  }
}

TEST(PdnReader, ReportsWhereReadingStopped) {
  auto record = NewGame();
  std::size_t stop = 0;
  EXPECT_FALSE(ReadPdnGame(*record, "1. 11-15 2. 11-15", nullptr, stop));
  // The offset is that of the word that failed, not of its move number: "1. 11-15 2. " takes 12
  // bytes.
  EXPECT_EQ(stop, 12u);
  EXPECT_TRUE(ReadPdnGame(*record, "11-15 1-0 x", nullptr, stop));
  // At a result the offset points to the result's own first byte; a text that runs out, as in the
  // next check, gives its length.
  EXPECT_EQ(stop, 6u);
  EXPECT_TRUE(ReadPdnGame(*record, "11-15", nullptr, stop));
  EXPECT_EQ(stop, 5u);
}

TEST(PdnReader, MovesBeyondTheRecordsLimitAreStillCheckedButNotStored) {
  // Two kings shuffling: 2,100 plies, each legal.
  std::string text = "[FEN \"B:WK32:BK1\"]";
  const char* cycle[] = {" 1-5", " 32-27", " 5-1", " 27-32"};
  // After four plies both kings stand where they began, so any multiple of four leaves Black to
  // move.
  for (int i = 0; i < 2100; ++i) text += cycle[i % 4];
  auto record = NewGame();
  EXPECT_TRUE(ReadPdnGame(*record, text, nullptr));
  // The reader keeps playing on its board after the record is full; that is how it can still judge
  // the moves it doesn't store.
  EXPECT_EQ(record->currentPly, kMaxGameMoves);
  EXPECT_EQ(record->moves[kMaxGameMoves], kNoMove);

  // A wrong move far past the limit still makes the game illegal.
  EXPECT_FALSE(ReadPdnGame(*record, text + " 32-27", nullptr));  // ply 2,100 is Black's
  EXPECT_EQ(record->currentPly, kMaxGameMoves);
}

// Two kings shuffling from a FEN tag: `plies` legal moves, each followed by {eval n} with n its
// index.
std::string ShufflingKings(int plies) {
  std::string text = "[FEN \"B:WK32:BK1\"]";
  const char* cycle[] = {" 1-5", " 32-27", " 5-1", " 27-32"};
  // The number equals the move's index, so a slot with the wrong evaluation tells which move it
  // came from.
  for (int i = 0; i < plies; ++i) text += std::string(cycle[i % 4]) + " {eval " + std::to_string(i) + "}";
  return text;
}

TEST(PdnReader, EvaluationsPastTheRecordsLimitHaveNoSlot) {
  auto record = NewGame();
  EXPECT_TRUE(ReadPdnGame(*record, ShufflingKings(2100), nullptr));
  EXPECT_EQ(record->currentPly, kMaxGameMoves);
  // The last stored move keeps its own evaluation, not the one of the game's last move.
  EXPECT_EQ(record->moveEvals[kMaxGameMoves - 1], kMaxGameMoves - 1);
  EXPECT_EQ(record->moves[kMaxGameMoves], kNoMove);
}

TEST(PdnReader, TheTrainingToolsReadOnlyGamesTheyCanHoldWhole) {
  // Built with a length, since a "\0" literal converted to a string would come out empty.
  const std::string nul(1, '\0');
  const struct {
    const char* what;
    std::string text;
    PdnGameStatus status;
    int moves;
  } cases[] = {
      {"the record's full length", ShufflingKings(kMaxGameMoves) + " *", PdnGameStatus::kRead, kMaxGameMoves},
      {"one move more", ShufflingKings(kMaxGameMoves + 1) + " *", PdnGameStatus::kTooLong, kMaxGameMoves},
      {"an illegal move", "1. 11-15 2. 11-15 *", PdnGameStatus::kIllegalMove, 1},
      {"a NUL byte between moves", "1. 11-15 23-19" + nul + " 2. 8-11 22-17 *", PdnGameStatus::kNulByte, 2},
      {"a NUL byte in a comment", "1. 11-15 {a" + nul + "b} 23-19 *", PdnGameStatus::kNulByte, 1},
      {"a NUL byte in a tag", "[Event \"a" + nul + "\"]\n1. 11-15 *", PdnGameStatus::kNulByte, 0},
      {"a NUL byte after the result", "1. 11-15 23-19 1-0" + nul, PdnGameStatus::kRead, 2},
      {"a NUL byte after the asterisk", "1. 11-15 *" + nul + "22-17", PdnGameStatus::kRead, 1},
      {"no result token", "1. 11-15 23-19", PdnGameStatus::kRead, 2},
      {"a FEN tag with two pieces on a square", "[FEN \"B:W5:B5.\"]\n1. 11-15 *", PdnGameStatus::kImpossiblePosition, 0},
      {"a FEN tag that is no position", "1. 11-15 [FEN \"X:W21:B1\"] 11-15 *", PdnGameStatus::kImpossiblePosition, 0},
  };
  for (const auto& c : cases) {
    auto record = NewGame();
    // The strict reader tells its refusals apart, but the record still holds the moves read up to
    // that point: 2,047 for a game one move too long, 1 for a NUL in the comment after 11-15, and
    // 0 after a bad FEN tag, which drops the moves before it. Bytes behind the result or the
    // asterisk are not looked at.
    EXPECT_EQ(ReadWholePdnGame(*record, c.text, nullptr), c.status) << c.what;
    EXPECT_EQ(record->currentPly, c.moves) << c.what;
    // The lenient reader takes what it can: only an illegal move fails it.
    EXPECT_EQ(ReadPdnGame(*record, c.text, nullptr), c.status != PdnGameStatus::kIllegalMove) << c.what;
  }
}

TEST(PdnReader, KeepsThePlayersTags) {
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record,
                          "[Event  \"Open\"]\n[Site \"Here\"]\n[Date \"2026.01.02\"]\n[Black \"Ann\"]\n"
                          "[White \"Bob \"the\" fox\"]\n[Result \"1-0\"]\n[Blackish \"no\"]\n1. 11-15 1-0",
                          nullptr));
  // The value runs to the last quote before the bracket, so Bob's inner quotes stay. Blanks after
  // a tag's name don't matter, and [Blackish] must not pass for [Black], which it merely begins
  // with.
  EXPECT_EQ(record->tags, (GameTags{"Open", "2026.01.02", "Ann", "Bob \"the\" fox"}));
  EXPECT_EQ(record->result, GameResult::kBlackWins);
  // Reading another game forgets them; a tag without a quoted value is no tag.
  ASSERT_TRUE(ReadPdnGame(*record, "[Event Open]\n[Black \"Cy\"]\n11-15 *", nullptr));
  EXPECT_EQ(record->tags, (GameTags{"", "", "Cy", ""}));
  EXPECT_EQ(record->result, std::nullopt);
  // A new move makes it another game than the one the result was given for.
  ASSERT_TRUE(ReadPdnGame(*record, "[Result \"0-1\"] 11-15 *", nullptr));
  EXPECT_EQ(record->result, GameResult::kWhiteWins);
  Board board;
  // The replay sets the board to the end of the game just read, the position in which 23-19 has to
  // be found.
  ReplayGame(*record, board, {});
  AppendMove(*record, testing::FindPdnMove(board, "23-19"));
  EXPECT_EQ(record->result, std::nullopt);
  // Starts as a draw to show that a text without a Result tag clears the variable, unlike the
  // double of ReadPdnGame, which is left as it was.
  std::optional<GameResult> result = GameResult::kDraw;
  EXPECT_EQ(ReadGameTags("[Black \"A\"] {[White \"not a tag\"]} [White \"B\"] 11-15", &result),
            (GameTags{"", "", "A", "B"}));
  EXPECT_EQ(result, std::nullopt);
}

// A backslash is an escape before a quote or another backslash and an ordinary character
// elsewhere. When the last quote before the bracket follows a backslash, it still closes the value
// and the backslash stays; without any closing quote the value ends at the bracket.
TEST(PdnReader, TagValuesReadTheirEscapes) {
  const struct {
    const char* tag;
    const char* value;
  } cases[] = {
      {R"([Event "a \"quoted\" word"])", R"(a "quoted" word)"},
      {R"([Event "back \\ slash, and \\\" both"])", R"(back \ slash, and \" both)"},
      {R"([Event "C:\games\x"])", R"(C:\games\x)"},  // no escape: the backslash stays
      {R"([Event "ends in an escaped quote \"])", R"(ends in an escaped quote \)"},
      {R"([Event "no closing quote])", R"(no closing quote)"},
  };
  for (const auto& c : cases) {
    auto record = NewGame();
    ASSERT_TRUE(ReadPdnGame(*record, std::string(c.tag) + "\n1. 11-15 *", nullptr)) << c.tag;
    EXPECT_EQ(record->tags.event, c.value) << c.tag;
    // ReadGameTags must read the same value without reading the game, or a list of games would
    // show other names than the loaded record.
    EXPECT_EQ(ReadGameTags(c.tag).event, c.value) << c.tag;
  }
}

// A move number counts pairs in the game as played, not the numbers in the text: after two plies
// the next is move 2, Black's, and when White begins, its first is move 1, White's. The failing
// word is cut to 24 characters so that a long run of text can't fill the message.
TEST(PdnReader, SaysWhereAndWhyAGameCannotBeReadWhole) {
  const struct {
    const char* what;
    std::string text;
    const char* description;
  } cases[] = {
      {"an illegal third move", "[Event \"x\"]\n1. 11-15 23-19\n2. 11-12 *",
       "line 3: move 2 (Black's), \"11-12\", isn't legal"},
      {"an illegal move of White", "1. 11-15 23-23 *", "line 1: move 1 (White's), \"23-23\", isn't legal"},
      {"White's first move of a game White begins", "[FEN \"W:W21,22:B9,10.\"]\n1... 24-20 *",
       "line 2: move 1 (White's), \"24-20\", isn't legal"},
      {"a long word is shortened", "\n\n11-15 22-17-13-9-5-1-6-10-14-18-23 *",
       "line 3: move 1 (White's), \"22-17-13-9-5-1-6-10-14-1\", isn't legal"},
      {"an impossible FEN tag", "[Event \"x\"]\n[FEN \"B:W21:B30.\"]\n",
       "line 2: the FEN tag holds no possible position (the Black man on square 30 stands where it would have been "
       "crowned)"},
      {"too many moves", "\n" + ShufflingKings(kMaxGameMoves + 1),
       "line 2: the game goes on past 2047 moves, more than a game can hold"},
  };
  for (const auto& c : cases) {
    auto record = NewGame();
    std::size_t stop = 0;
    std::string problem;
    // `problem` receives the reason why a position is impossible, which the description puts in
    // parentheses. The record is needed as well, since the move number and the side come from
    // where its reading stopped.
    const PdnGameStatus status = ReadWholePdnGame(*record, c.text, nullptr, stop, &problem);
    ASSERT_NE(status, PdnGameStatus::kRead) << c.what;
    EXPECT_EQ(DescribePdnStop(status, *record, c.text, stop, problem), c.description) << c.what;
  }
  // Lines are counted from the line the text begins on in its file.
  auto record = NewGame();
  std::size_t stop = 0;
  ASSERT_EQ(ReadWholePdnGame(*record, "\n11-12", nullptr, stop), PdnGameStatus::kIllegalMove);
  EXPECT_EQ(DescribePdnStop(PdnGameStatus::kIllegalMove, *record, "\n11-12", stop, "", 40),
            "line 41: move 1 (Black's), \"11-12\", isn't legal");
}

}  // namespace
}  // namespace korvel
