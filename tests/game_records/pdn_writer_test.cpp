/*
 * Tests the two writers of game records, WriteTranscript and WriteAnnotatedGame, by comparing
 * their text literally and by feeding it back through ReadPdnGame. Games come from named moves
 * (Play) or from a fixed pseudo-random choice among the legal moves (SomeGame), so each run sees
 * the same ones. A transcript shows a record up to its currentPly, which is why many tests move
 * that field before writing. Annotated games are built from a list of PlyRecord instead and pass
 * through SplitPdnGames when several share one text. In both formats "1-0" means that Black won.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "game_records/annotated_game.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "game_records/transcript.h"
#include "record_text.h"

namespace korvel {
namespace {

using testing::FindPdnMove;
using testing::MovesText;
using testing::NewGame;

// A FEN that can't be read is reported with EXPECT, because the fatal ASSERT macros can't be used
// in a function that returns a value; the caller then goes on with whatever board is left.
Board Position(const char* fen) {
  Board board{};
  EXPECT_TRUE(ReadFen(fen, board)) << fen;
  return board;
}

// Appends the moves named by `texts` (full PDN texts), playing them from the record's start.
void Play(GameRecord& record, const std::vector<std::string>& texts) {
  // The texts are matched against the start position, not the record's current one, so the record
  // must have no moves yet and any custom startPosition must be set before the call.
  Board board = record.startPosition;
  for (const std::string& text : texts) {
    const Move move = FindPdnMove(board, text);
    // A failed ASSERT returns from Play only; the calling test is marked as failed but goes on
    // with the moves appended so far.
    ASSERT_NE(move, kNoMove) << text;
    AppendMove(record, move);
    ApplyMove(board, move);
  }
}

// A deterministic legal game of `plies` plies (fewer if it ends), varied by `seed`.
std::vector<Move> SomeGame(Board board, int plies, unsigned seed) {
  std::vector<Move> moves;
  for (int i = 0; i < plies; ++i) {
    MoveList list;
    GenerateMoves(board, list);
    if (list.count == 0) break;
    // With seed 3 and seven legal moves, ply 0 takes index 3 and ply 1 takes (3 + 7) % 7 = 3
    // again; the remainder keeps the index inside the list whatever its length.
    const Move move = list.moves[(seed + 7u * i) % list.count];
    moves.push_back(move);
    ApplyMove(board, move);
  }
  return moves;
}

// In "B:W14,22:B9." the man on 9 jumps 14 to land on 18, then 22 to land on 25, which gives
// 9x18x25.
TEST(PdnMoveText, NamesEveryLandingSquareOfACapture) {
  const struct {
    const char* fen;
    const char* text;
  } cases[] = {
      {"B:W32:B12.", "12-16"},          {"B:W18,28:B14.", "14x23"}, {"B:W14,22:B9.", "9x18x25"},
      {"B:W6,15,24:B1.", "1x10x19x28"}, {"W:WK5:B9.", "5x14"},
  };
  for (const auto& c : cases) {
    const Board board = Position(c.fen);
    MoveList list;
    GenerateMoves(board, list);
    // Each position leaves exactly one legal move, so moves[0] below is the one the expected text
    // names.
    ASSERT_EQ(list.count, 1) << c.fen;
    const Move move = list.moves[0];
    EXPECT_EQ(PdnMoveText(move), c.text) << c.fen;
    // The two notations agree for plain moves and single jumps and part ways from the second jump
    // on, where PdnMoveText also names the squares in between.
    if (MoveJumps(move) <= 1)
      EXPECT_EQ(PdnMoveText(move), MoveText(move)) << c.fen;
    else
      EXPECT_NE(PdnMoveText(move), MoveText(move)) << c.fen;
  }
}

// A fresh record has no tag values: Event falls back to a default text, Result to an asterisk, and
// the other tags are left out. Lines end in CRLF, but the closing token has no line end.
TEST(Transcript, EmptyGameIsTheEventAndResultLinesAndAnAsterisk) {
  auto record = NewGame();
  EXPECT_EQ(WriteTranscript(*record), "[Event \"Korvel Checkers 2.4 avx2 game\"]\r\n[Result \"*\"]\r\n*");
}

// Three plies make one full move and Black's half of the second, so number 2 is followed by a
// single move.
TEST(Transcript, WritesNumberedMovesWithoutSetUpFromTheStandardStart) {
  auto record = NewGame();
  Play(*record, {"11-15", "23-19", "8-11"});
  EXPECT_EQ(WriteTranscript(*record),
            "[Event \"Korvel Checkers 2.4 avx2 game\"]\r\n[Result \"*\"]\r\n1. 11-15 23-19 2. 8-11 *");
}

// Black's move opens each number, so when White starts, its first ply fills the second half of
// move 1 and the number rises at the very next ply.
TEST(Transcript, OtherStartsGetSetUpAndFenTagsAndWhiteBeginsWithAnEllipsis) {
  auto record = NewGame();
  record->startPosition = Position("W:W21:B1.");
  Play(*record, {"21-17", "1-5"});
  EXPECT_EQ(WriteTranscript(*record),
            "[Event \"Korvel Checkers 2.4 avx2 game\"]\r\n[Result \"*\"]\r\n[SetUp \"1\"]\r\n"
            "[FEN \"W:W21:B1.\"]\r\n1... 21-17 2. 1-5 *");
  // Lines still hold six full moves: the first ends after Black's half of move 6.
  auto longer = NewGame();
  longer->startPosition = Position("W:WK27:BK10.");
  std::vector<std::string> steps;
  // The two kings step out and back, so the position repeats every four plies and the cycle can
  // run to any length. Of the 14 plies, 11 go on the first line: one for move 1 and two each for
  // moves 2 to 6.
  for (int i = 0; i < 14; ++i) steps.push_back(std::vector<std::string>{"27-23", "10-15", "23-27", "15-10"}[i % 4]);
  Play(*longer, steps);
  const std::string text = WriteTranscript(*longer);
  const std::string moves = text.substr(text.find("1... "));
  EXPECT_EQ(moves.substr(0, moves.find("\r\n")),
            "1... 27-23 2. 10-15 23-27 3. 15-10 27-23 4. 10-15 23-27 5. 15-10 27-23 6. 10-15 23-27 ");
  auto back = NewGame();
  ASSERT_TRUE(ReadPdnGame(*back, text, nullptr));
  EXPECT_EQ(MovesText(*back), MovesText(*longer));
}

TEST(Transcript, WritesBackTheGamesTagsAndItsResult) {
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record,
                          "[Event \"Club \"final\"\"]\n[Date \"2026.12.01\"]\n[Black \"Ann\"]\n"
                          "[White \"Bo]b\"]\n[Site \"x\"]\n[Result \"0-1\"]\n1. 11-15 23-19 0-1",
                          nullptr));
  // Unescaped quotes inside a value survive the reading, but a closing bracket ends the tag, so
  // "Bo]b" arrives as Bo.
  EXPECT_EQ(record->tags, (GameTags{"Club \"final\"", "2026.12.01", "Ann", "Bo"}));
  EXPECT_EQ(record->result, GameResult::kWhiteWins);
  // Set directly in the record, since the reader would have stopped at the bracket and never
  // delivered such a value.
  record->tags.white = "Bo]b\r\n[Evil \"1\"";
  record->tags.black = R"(Ann \ Co \")";
  const std::string text = WriteTranscript(*record);
  // Quotes and backslashes are escaped; the brackets and line ends that would end the tag early
  // are written as look-alikes.
  EXPECT_EQ(text, R"([Event "Club \"final\""])"
                  "\r\n"
                  R"([Date "2026.12.01"])"
                  "\r\n"
                  R"([Black "Ann \\ Co \\\""])"
                  "\r\n"
                  R"([White "Bo)b  (Evil \"1\""])"
                  "\r\n"
                  R"([Result "0-1"])"
                  "\r\n1. 11-15 23-19 0-1");
  auto back = NewGame();
  ASSERT_TRUE(ReadPdnGame(*back, text, nullptr));
  // The reader undoes the escapes, so Black's name returns unchanged; the replaced brackets and
  // line ends are not turned back, so White's name returns in its altered form.
  EXPECT_EQ(back->tags, (GameTags{"Club \"final\"", "2026.12.01", R"(Ann \ Co \")", "Bo)b  (Evil \"1\""}));
  EXPECT_EQ(back->result, GameResult::kWhiteWins);
  EXPECT_EQ(MovesText(*back), "11-15 23-19");
}

// A known Result tag outweighs a closing asterisk, and the closing token counts when the tag is
// missing. The result is dropped once the record no longer shows the game as read, whether by
// stepping back or by adding a move.
TEST(Transcript, TheResultBelongsToTheGameAsItWasRead) {
  const struct {
    const char* what;
    const char* text;
    int ply;                    // shown ply when written (-1: the end)
    const char* extraMove;      // a move played after reading, or nullptr
    const char* result;
  } cases[] = {
      {"the tag's result", "[Result \"1/2-1/2\"] 1. 11-15 23-19 *", -1, nullptr, "1/2-1/2"},
      {"the closing token stands for a missing tag", "1. 11-15 23-19 1-0", -1, nullptr, "1-0"},
      {"an unknown value is not kept", "[Result \"2-0\"] 1. 11-15 23-19 *", -1, nullptr, "*"},
      {"stepped back: not that game's end", "[Result \"1-0\"] 1. 11-15 23-19 *", 1, nullptr, "*"},
      {"a new move: another game", "[Result \"1-0\"] 1. 11-15 23-19 *", -1, "8-11", "*"},
      // The board decides over the tag: the side to move without a move has lost ("1-0": Black won).
      {"no piece left for Black", "[FEN \"B:W18:B.\"] [Result \"1-0\"]", -1, nullptr, "0-1"},
      {"no piece left for White", "[FEN \"W:W:B14.\"]", -1, nullptr, "1-0"},
      {"White blocked", "[FEN \"W:W5:B1.\"] [Result \"1/2-1/2\"]", -1, nullptr, "1-0"},
  };
  for (const auto& c : cases) {
    auto record = NewGame();
    ReadPdnGame(*record, c.text, nullptr);
    if (c.ply >= 0) record->currentPly = c.ply;
    if (c.extraMove) {
      Board board;
      // Brings the board to the position after the moves read, because FindPdnMove finds only
      // moves legal on the board it is given, and 8-11 is played as the third ply here.
      ReplayGame(*record, board, {});
      const Move move = FindPdnMove(board, c.extraMove);
      ASSERT_NE(move, kNoMove) << c.what;
      AppendMove(*record, move);
    }
    const std::string text = WriteTranscript(*record);
    // The result stands in two places, the tag and the closing token, and both must agree.
    EXPECT_NE(text.find(std::string("[Result \"") + c.result + "\"]\r\n"), std::string::npos) << c.what << "\n" << text;
    EXPECT_TRUE(text.ends_with(c.result)) << c.what << "\n" << text;
  }
}

TEST(Transcript, EndsWithTheResultOnlyWhenItShowsTheWholeGame) {
  const struct {
    std::optional<GameResult> result;
    int shownPly;
    const char* ending;
  } cases[] = {
      {GameResult::kDraw, 3, "2. 8-11 1/2-1/2"},     {GameResult::kBlackWins, 3, "2. 8-11 1-0"},
      {GameResult::kWhiteWins, 3, "2. 8-11 0-1"},    {std::nullopt, 3, "2. 8-11 *"},
      {GameResult::kDraw, 2, "1. 11-15 23-19 *"},  // stepped back: the result is not reached
  };
  for (const auto& c : cases) {
    auto record = NewGame();
    Play(*record, {"11-15", "23-19", "8-11"});
    // Has to come after Play, because AppendMove clears the result.
    record->result = c.result;
    record->currentPly = c.shownPly;
    const std::string text = WriteTranscript(*record);
    EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending) << text;
  }
  // A move recorded over the end (here from a step back) reopens the game.
  auto record = NewGame();
  Play(*record, {"11-15", "23-19"});
  record->result = GameResult::kDraw;
  // From here White's reply 22-18 is recorded in place of 23-19, so the draw no longer belongs to
  // the game.
  record->currentPly = 1;
  Board board = record->startPosition;
  ApplyMove(board, record->moves[0]);
  AppendMove(*record, FindPdnMove(board, "22-18"));
  EXPECT_EQ(record->result, std::nullopt);
}

TEST(Transcript, StopsAtTheCurrentPly) {
  auto record = NewGame();
  for (Move move : SomeGame(record->startPosition, 30, 3)) AppendMove(*record, move);
  // SomeGame may stop early, so the length is checked before currentPly is moved back; the later
  // moves must exist for the test to show that they are left out.
  ASSERT_EQ(record->currentPly, 30);
  record->currentPly = 10;
  auto back = NewGame();
  ASSERT_TRUE(ReadPdnGame(*back, WriteTranscript(*record), nullptr));
  EXPECT_EQ(back->currentPly, 10);
  EXPECT_EQ(MovesText(*back), MovesText(*record));
}

// Twelve plies fill the line exactly, so the line break is due after the last move and the
// asterisk ends up alone on the next line.
TEST(Transcript, SixFullMovesToALine) {
  auto record = NewGame();
  for (Move move : SomeGame(record->startPosition, 12, 1)) AppendMove(*record, move);
  ASSERT_EQ(record->currentPly, 12);
  const std::string text = WriteTranscript(*record);
  EXPECT_EQ(text.substr(text.size() - 4), " \r\n*");
  EXPECT_EQ(text.find("7. "), std::string::npos);
  EXPECT_NE(text.find("6. "), std::string::npos);
  // The tag lines, one line of six full moves, and the asterisk alone.
  const std::size_t movesStart = text.find("\r\n1. ") + 2;
  const std::size_t movesEnd = text.find("\r\n", movesStart);
  EXPECT_EQ(text.substr(movesEnd), "\r\n*");
}

TEST(Transcript, ReadsBackToTheSameMovesWithMultiJumps) {
  auto record = NewGame();
  record->startPosition = Position("B:W6,15,24,K30:B1,K3.");
  Play(*record, {"1x10x19x28"});
  Board board = record->startPosition;
  // SomeGame chooses moves for the board it is given, so the opening capture must be on that board
  // first; otherwise its moves would not continue the record.
  ApplyMove(board, record->moves[0]);
  for (Move move : SomeGame(board, 20, 5)) AppendMove(*record, move);

  auto back = NewGame();
  ASSERT_TRUE(ReadPdnGame(*back, WriteTranscript(*record), nullptr));
  EXPECT_EQ(WriteFen(back->startPosition), WriteFen(record->startPosition));
  ASSERT_EQ(back->currentPly, record->currentPly);
  // Compares the moves themselves, which is stricter than comparing their texts.
  for (int i = 0; i < record->currentPly; ++i) EXPECT_EQ(back->moves[i], record->moves[i]) << i;
}

// A game may end before 200 plies, so the length read back is compared with the record's own
// currentPly.
TEST(Transcript, LongGamesReadBackWhole) {
  for (unsigned seed = 0; seed < 20; ++seed) {
    auto record = NewGame();
    for (Move move : SomeGame(record->startPosition, 200, seed)) AppendMove(*record, move);
    auto back = NewGame();
    ASSERT_TRUE(ReadPdnGame(*back, WriteTranscript(*record), nullptr)) << seed;
    ASSERT_EQ(back->currentPly, record->currentPly) << seed;
    for (int i = 0; i < record->currentPly; ++i)
      ASSERT_EQ(back->moves[i], record->moves[i]) << seed << " " << i;
  }
}

// Writes one annotated game into a memory stream and returns its text.
std::string Annotated(int number, const std::vector<PlyRecord>& plies, const Board& start, int firstPly,
                      const char* result) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  WriteAnnotatedGame(stream, number, "depth 6", plies, start, firstPly, result, "no legal moves");
  // The buffer and size of open_memstream are valid only after a flush or close, so the stream is
  // closed before the text is copied. The buffer belongs to the caller and is freed afterwards.
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(AnnotatedGame, WritesEightTagsCommentsAndTheResult) {
  const Board start = Position(kStartPositionFen);
  std::vector<PlyRecord> plies;
  const char* moves[] = {"11-15", "23-19", "8-11"};
  Board board = start;
  for (int i = 0; i < 3; ++i) {
    const Move move = FindPdnMove(board, moves[i]);
    ApplyMove(board, move);
    // The three plies cover the forms of a comment: ply 0 has evaluation and depth, ply 1 has
    // hasEval off and gets no comment, and ply 2 has depth 0, which leaves just {eval 6}, from 12
    // - 3 * 2.
    plies.push_back({move, static_cast<std::uint8_t>(i != 1), 12 - 3 * i, i == 2 ? 0 : 14, 22});
  }
  EXPECT_EQ(Annotated(7, plies, start, 0, "1-0"),
            "[Event \"Korvel Checkers 2.4 avx2 selfplay, depth 6\"]\n"
            "[Black \"Korvel Checkers 2.4 avx2\"]\n[White \"Korvel Checkers 2.4 avx2\"]\n"
            "[Result \"1-0\"]\n[Round \"7\"]\n[Termination \"no legal moves\"]\n"
            "[SetUp \"1\"]\n[FEN \"B:W24,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,11,10,9.\"]\n"
            "1. 11-15 {eval 12, depth 14/22} 23-19 2. 8-11 {eval 6} 1-0\n\n");
}

// Six plies are three full moves, so the second line begins with move 4.
TEST(AnnotatedGame, SixPliesToALineAndTheResultOnItsOwnLineAfterAFullOne) {
  const Board start = Position(kStartPositionFen);
  std::vector<PlyRecord> plies;
  for (Move move : SomeGame(start, 12, 2)) plies.push_back({move, 1, 1, 2, 3});
  ASSERT_EQ(plies.size(), 12u);
  const std::string text = Annotated(1, plies, start, 0, "0-1");
  // After the tags: plies 1-6, plies 7-12, then the result on a line of its own and an empty line.
  const std::string moves = text.substr(text.find("\n1. ") + 1);
  const std::size_t firstEnd = moves.find('\n');
  const std::size_t secondEnd = moves.find('\n', firstEnd + 1);
  // The comment with its trailing blank is 20 characters long; the 21st is the line end.
  EXPECT_EQ(moves.substr(firstEnd - 20, 21), "{eval 1, depth 2/3} \n");
  EXPECT_EQ(moves.substr(firstEnd + 1, 3), "4. ");
  EXPECT_EQ(moves.substr(secondEnd - 20), "{eval 1, depth 2/3} \n0-1\n\n");
}

TEST(AnnotatedGame, SkipsTheOpeningPliesAndNumbersFromOne) {
  Board start = Position(kStartPositionFen);
  const std::vector<Move> moves = SomeGame(start, 14, 4);
  ASSERT_EQ(moves.size(), 14u);
  std::vector<PlyRecord> plies;
  for (std::size_t i = 0; i < moves.size(); ++i)
    plies.push_back({moves[i], static_cast<std::uint8_t>(i >= 8), static_cast<std::int32_t>(10 * i), 0, 0});
  // The position after the eight opening plies, which is the one the FEN tag must show when
  // firstPly is 8. Black is to move in it, so the numbering opens with a plain "1. ".
  Board atNinth = start;
  for (int i = 0; i < 8; ++i) ApplyMove(atNinth, moves[i]);

  const std::string text = Annotated(2, plies, atNinth, 8, "1/2-1/2");
  EXPECT_NE(text.find("[FEN \"" + WriteFen(atNinth) + "\"]"), std::string::npos);
  EXPECT_NE(text.find("\n1. " + PdnMoveText(moves[8]) + " {eval 80} "), std::string::npos);
  EXPECT_EQ(text.find(" " + PdnMoveText(moves[7]) + " "), std::string::npos);
  // Six of the 14 plies remain, which make moves 1 to 3.
  EXPECT_EQ(text.find("4. "), std::string::npos);
}

TEST(AnnotatedGame, ReadsBackWithItsMovesEvaluationsAndResult) {
  const Board start = Position("B:W6,15,24,K30,21:B1,K3,12.");
  const std::vector<Move> moves = SomeGame(start, 40, 6);
  ASSERT_GT(moves.size(), 10u);
  ASSERT_GE(MoveJumps(moves[0]), 3);  // the triple jump opens the game
  std::vector<PlyRecord> plies;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // The cast comes before the subtraction, since i is unsigned and 0 - 200 would wrap around.
    // The values run from -200 upwards and turn positive at i = 6 (222 - 200 = 22), so both signs
    // are read back.
    const std::int32_t eval = static_cast<std::int32_t>(i * 37) - 200;
    plies.push_back(
        {moves[i], static_cast<std::uint8_t>(i % 3 != 2), eval, static_cast<std::int32_t>(i % 2 * 9), 20});
  }
  // The blank line after the first game's 0-1 becomes the start of the second piece, so this also
  // checks that the reader copes with leading line ends.
  const std::string file = Annotated(1, plies, start, 0, "0-1") + Annotated(2, plies, start, 0, "1-0");
  const std::vector<std::string> games = SplitPdnGames(file);
  ASSERT_EQ(games.size(), 2u);
  const double expectedResults[] = {0.0, 1.0};
  for (int g = 0; g < 2; ++g) {
    auto back = NewGame();
    // Starts at a value that neither game should yield, so a result left unwritten would show up.
    double result = 0.5;
    ASSERT_TRUE(ReadPdnGame(*back, games[g], &result));
    EXPECT_EQ(result, expectedResults[g]);
    EXPECT_EQ(WriteFen(back->startPosition), WriteFen(start));
    ASSERT_EQ(back->currentPly, static_cast<int>(moves.size()));
    for (std::size_t i = 0; i < moves.size(); ++i) {
      EXPECT_EQ(back->moves[i], moves[i]) << i;
      // Every third ply was written without an evaluation and must come back as kNoEval, not as
      // the value stored in its PlyRecord.
      EXPECT_EQ(back->moveEvals[i], plies[i].hasEval ? plies[i].eval : kNoEval) << i;
    }
  }
}

}  // namespace
}  // namespace korvel
