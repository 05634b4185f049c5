// Comments and variations after moves: kept by the reader, written back by the transcript, cut
// with the moves they follow, and a game analysis noted into the record only when the record is
// that game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/apply_move.h"
#include "game_records/game_analysis.h"
#include "game_records/pdn_reader.h"
#include "game_records/transcript.h"
#include "record_text.h"

namespace korvel {
namespace {

using testing::FindPdnMove;
using testing::NewGame;

// The record of `moves` (PDN move texts) from the standard start.
std::unique_ptr<GameRecord> GameOf(const std::vector<std::string>& moves) {
  // Each text is looked up in the position reached so far, so the moves must be given in playing
  // order. A bad text is reported with EXPECT because ASSERT can't be used in a function that
  // returns a value.
  auto record = NewGame();
  Board board = record->startPosition;
  for (const std::string& text : moves) {
    const Move move = FindPdnMove(board, text);
    EXPECT_NE(move, kNoMove) << text;
    ApplyMove(board, move);
    AppendMove(*record, move);
  }
  return record;
}

// The comments are indexed by move and the list ends at the last move that has one: a comment on
// the second move alone gives {"", "good"}, and no comment at all gives an empty list.
TEST(MoveComments, AreReadWithTheirMoveAndWrittenBackAfterIt) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> comments;
  };
  // In the joined case "\r" and "\n" become a blank each, hence the two blanks in "second  line",
  // while the blanks at the ends of a comment go.
  const Case cases[] = {
      {"one each",
       "1. 11-15 {eval 23, depth 6/14} 23-19 {eval 10, depth 6/19, best 22-18 eval 23} *",
       {"eval 23, depth 6/14", "eval 10, depth 6/19, best 22-18 eval 23"}},
      {"a game comment before the moves is not a move's",
       "{from a club game} 1. 11-15 23-19 {good} *",
       {"", "good"}},
      {"two after one move are joined, blanks trimmed, line ends blank",
       "1. 11-15 { first }{second\r\nline} *",
       {"first second  line"}},
      {"an empty comment is none", "1. 11-15 {  } 23-19 *", {}},
      {"so is one of control bytes", "1. 11-15 {\x7f\x01 } 23-19 {ok} *", {"", "ok"}},
  };
  for (const Case& c : cases) {
    auto record = NewGame();
    ReadPdnGame(*record, c.text, nullptr);
    EXPECT_EQ(record->moveComments, c.comments) << c.what;
    // Written after their moves and read back the same.
    auto back = NewGame();
    const std::string written = WriteTranscript(*record);
    ASSERT_TRUE(ReadPdnGame(*back, written, nullptr)) << written;
    EXPECT_EQ(back->moveComments, c.comments) << c.what << "\n" << written;
  }
}

// The number is stored beside the comment, not instead of it: the text stays whole and is what
// CommentMarksMistake looks at. The word "mistake" in a player's own remark doesn't count.
TEST(MoveComments, AnEvaluationCommentAlsoNotesTheEvaluation) {
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record, "1. 11-15 {eval -35, depth 12/20, mistake, best 9-13 eval 70} 23-19 *", nullptr));
  EXPECT_EQ(record->moveEvals[0], -35);
  EXPECT_EQ(record->moveEvals[1], kNoEval);
  EXPECT_TRUE(CommentMarksMistake(record->moveComments[0]));
  EXPECT_FALSE(CommentMarksMistake("eval 10, depth 6/19, best 22-18 eval 23"));
  EXPECT_FALSE(CommentMarksMistake("a mistake, said a player"));
}

TEST(MoveComments, AreBoundedAndNeverBreakTheWrittenGame) {
  auto record = NewGame();
  const std::string longComment(5000, 'x');
  // The first comment already fills the bound, so {more} adds nothing, and the size must be
  // exactly the limit.
  ASSERT_TRUE(ReadPdnGame(*record, "1. 11-15 {" + longComment + "} {more} *", nullptr));
  ASSERT_EQ(record->moveComments.size(), 1u);
  EXPECT_EQ(record->moveComments[0].size(), kMaxMoveCommentBytes);

  // A comment from elsewhere with braces and line ends is written so that the reader takes the
  // moves after it back.
  auto game = GameOf({"11-15", "23-19", "8-11"});
  // A "}" inside would end the written comment early and leave its rest among the moves, so it is
  // written as ")"; the line end becomes a blank.
  game->moveComments = {"a } brace", "two\nlines"};
  const std::string written = WriteTranscript(*game);
  auto back = NewGame();
  ASSERT_TRUE(ReadPdnGame(*back, written, nullptr)) << written;
  // All three moves coming back shows that neither comment swallowed or spoiled one.
  EXPECT_EQ(back->currentPly, 3) << written;
  EXPECT_EQ(back->moveComments, (std::vector<std::string>{"a ) brace", "two lines"})) << written;
}

TEST(MoveComments, TheTranscriptTakesALinePerMoveNumberOnlyWhenMovesCarryComments) {
  auto game = GameOf({"11-15", "23-19", "8-11", "22-17"});
  EXPECT_NE(WriteTranscript(*game).find("1. 11-15 23-19 2. 8-11 22-17 *"), std::string::npos) << WriteTranscript(*game);
  // The list is shorter than the game: 8-11 and 22-17 have no entry, which counts as no comment.
  game->moveComments = {"", "eval 3, depth 6/12"};
  EXPECT_NE(WriteTranscript(*game).find("1. 11-15 23-19 {eval 3, depth 6/12} \r\n2. 8-11 22-17 \r\n*"),
            std::string::npos)
      << WriteTranscript(*game);
}

TEST(MoveComments, AMovePlayedAfterSteppingBackDropsTheCommentsItReplaces) {
  auto game = GameOf({"11-15", "23-19", "8-11"});
  game->moveComments = {"a", "b", "c"};
  // Stepping back to ply 1 keeps the comment of 11-15. Those of 23-19 and 8-11 must go once 22-18
  // replaces them, or "b" would appear behind a move it was not written for.
  game->currentPly = 1;
  Board board = game->startPosition;
  ReplayGame(*game, board, {});
  AppendMove(*game, FindPdnMove(board, "22-18"));
  EXPECT_EQ(game->moveComments, std::vector<std::string>{"a"});
  StartGameFrom(*game, game->startPosition);
  EXPECT_TRUE(game->moveComments.empty());
}

// Variations are stored as text, parentheses included, and not as moves. They are indexed like the
// comments, and several after one move are joined by a blank in a single entry.
TEST(MoveVariations, AreKeptWithTheirMoveAsTheyStoodAndWrittenBackAfterIt) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> variations;
    std::vector<std::string> comments;
  };
  // In the nested case the inner comment holds a ")" that closes nothing, and {mine} is the move's
  // comment while {eval 80} stays within the variation's text.
  const Case cases[] = {
      {"one after a move",
       "1. 11-15 23-19 (1... 22-18 15x22 25x18) 2. 8-11 22-17 *",
       {"", "(1... 22-18 15x22 25x18)"},
       {}},
      {"nested, with comments inside and a comment before",
       "1. 11-15 {mine} (1. 9-14 {eval 80} (1. 10-14 {a ) b}) 22-18) 23-19 *",
       {"(1. 9-14 {eval 80} (1. 10-14 {a ) b}) 22-18)"},
       {"mine"}},
      {"two after one move, line ends blank",
       "1. 11-15 (1. 9-14)\r\n(1. 10-14\n22-17) 23-19 *",
       {"(1. 9-14) (1. 10-14 22-17)"},
       {}},
      {"one before the first move belongs to no move", "(1. 9-14) 1. 11-15 23-19 *", {}, {}},
  };
  for (const Case& c : cases) {
    auto record = NewGame();
    ASSERT_TRUE(ReadPdnGame(*record, c.text, nullptr)) << c.what;
    EXPECT_EQ(record->moveVariations, c.variations) << c.what;
    EXPECT_EQ(record->moveComments, c.comments) << c.what;
    // An evaluation inside a variation is the variation's, not the move's.
    EXPECT_EQ(record->moveEvals[0], kNoEval) << c.what;
    auto back = NewGame();
    const std::string written = WriteTranscript(*record);
    ASSERT_TRUE(ReadPdnGame(*back, written, nullptr)) << written;
    EXPECT_EQ(testing::MovesText(*back), testing::MovesText(*record)) << written;
    EXPECT_EQ(back->moveVariations, c.variations) << c.what << "\n" << written;
    EXPECT_EQ(back->moveComments, c.comments) << c.what << "\n" << written;
  }
}

TEST(MoveVariations, AreKeptWholeOrNotAtAllAndCutWithTheMoves) {
  // Each line is half the limit plus 12 bytes of wrapping, so one fits and two together don't.
  // Cutting the second one short would leave a parenthesis open, so it is dropped whole.
  const std::string longLine = "(1. 9-14 {" + std::string(kMaxMoveVariationBytes / 2, 'x') + "})";
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record, "1. 11-15 " + longLine + " " + longLine + " 23-19 (1... 22-18) 2. 8-11 *",
                          nullptr));
  EXPECT_EQ(record->currentPly, 3);
  // The bound holds for each move by itself: the full entry of 11-15 doesn't keep 23-19 from
  // having its own.
  EXPECT_EQ(record->moveVariations, (std::vector<std::string>{longLine, "(1... 22-18)"}));
  record->currentPly = 1;
  Board board = record->startPosition;
  ReplayGame(*record, board, {});
  AppendMove(*record, FindPdnMove(board, "22-18"));
  // The entry of 23-19 goes with that move, and the new 22-18 starts without one.
  EXPECT_EQ(record->moveVariations, std::vector<std::string>{longLine});
  StartGameFrom(*record, record->startPosition);
  EXPECT_TRUE(record->moveVariations.empty());
}

TEST(NoteAnalysis, WritesEvaluationsAndCommentsOnlyIntoTheGameAnalysed) {
  const auto analysed = GameOf({"11-15", "23-19"});
  std::vector<AnnotatedMove> moves(2);
  moves[0].played = analysed->moves[0];
  // The best move is the one played here and missing in the second entry; in neither case does the
  // comment name a best move.
  moves[0].best = analysed->moves[0];
  moves[0].playedEval = 40000;  // beyond what a record's evaluation holds: kept at its bound
  moves[0].depth = 6;
  moves[0].selDepth = 9;
  moves[1].played = analysed->moves[1];
  moves[1].best = kNoMove;
  moves[1].playedEval = -12;
  moves[1].depth = 6;
  moves[1].selDepth = 11;

  auto same = GameOf({"11-15", "23-19"});
  same->currentPly = 1;  // where the board stands does not matter
  // The whole games are compared, not just the moves up to currentPly, so a board stepped back to
  // ply 1 still gets the notes for both moves.
  ASSERT_TRUE(NoteAnalysis(*same, *analysed, moves));
  // The stored number stops at 32000, while the comment below keeps the 40000 it was given.
  EXPECT_EQ(same->moveEvals[0], 32000);
  EXPECT_EQ(same->moveEvals[1], -12);
  EXPECT_EQ(same->moveComments,
            (std::vector<std::string>{"eval 40000, depth 6/9", "eval -12, depth 6/11"}));

  // One game differs in its second move, one is shorter and one is longer: a shared beginning
  // isn't enough.
  const std::vector<std::vector<std::string>> others = {{"11-15", "22-18"}, {"11-15"}, {"11-15", "23-19", "8-11"}};
  for (const auto& moveTexts : others) {
    const auto other = GameOf(moveTexts);
    // Comparing the transcripts shows that a refusal changes nothing, so the check for the same
    // game must come before the first write.
    const std::string before = WriteTranscript(*other);
    EXPECT_FALSE(NoteAnalysis(*other, *analysed, moves));
    EXPECT_TRUE(other->moveComments.empty());
    EXPECT_EQ(other->moveEvals[0], kNoEval);
    EXPECT_EQ(WriteTranscript(*other), before);
  }
}

}  // namespace
}  // namespace korvel
