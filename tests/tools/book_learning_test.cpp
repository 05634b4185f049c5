// Book learning from pairs of games: which differences teach a move, and that the book then plays it.
#include "../../tools/korvel-tool/book_learning.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_records/legal_move_text.h"
#include "board/apply_move.h"
#include "board/fen.h"
#include "book/book_moves.h"

namespace korvel::tool {
namespace {

Board StartPosition() {
  Board board;
  EXPECT_TRUE(ReadFen("B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.", board));
  return board;
}

PlayedGame Game(const char* black, const char* white, GameResult result, const std::string& line,
                const Board& start = StartPosition()) {
  PlayedGame game;
  game.start = start;
  game.black = black;
  game.white = white;
  game.result = result;
  Board board = start;
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    Move move = kNoMove;
    std::string why;
    if (!FindLegalMove(board, word, move, why)) {
      ADD_FAILURE() << word << ": " << why;
      break;
    }
    game.moves.push_back(move);
    ApplyMove(board, move);
  }
  return game;
}

Move MoveIn(const Board& board, const char* text) {
  Move move = kNoMove;
  std::string why;
  EXPECT_TRUE(FindLegalMove(board, text, move, why)) << text << ": " << why;
  return move;
}

constexpr GameResult kBlackWins = GameResult::kBlackWins;
constexpr GameResult kWhiteWins = GameResult::kWhiteWins;
constexpr GameResult kDraw = GameResult::kDraw;

TEST(BookLearning, TheLosersOwnFirstDifferenceIsLearnedFromTheGameItHeld) {
  // Black lost with 8-11 at ply 3 and drew with 9-13 there, the other engine playing Black.
  const std::vector<PlayedGame> games = {
      Game("A", "B", kWhiteWins, "11-15 23-19 8-11 22-17"),
      Game("B", "A", kDraw, "11-15 23-19 9-13 22-17"),
  };
  const std::vector<LearnedMove> learned = FindLearnedMoves(games);
  ASSERT_EQ(learned.size(), 1u);
  Board position = StartPosition();
  ApplyMove(position, MoveIn(position, "11-15"));
  ApplyMove(position, MoveIn(position, "23-19"));
  EXPECT_EQ(learned[0].position.hashKey, position.hashKey);
  EXPECT_EQ(learned[0].keep, MoveIn(position, "9-13"));
  EXPECT_EQ(learned[0].avoid, MoveIn(position, "8-11"));
  EXPECT_EQ(learned[0].ply, 3);
  EXPECT_EQ(learned[0].worseGame, 0);
  EXPECT_EQ(learned[0].betterGame, 1);
}

TEST(BookLearning, PairsThatTeachNothing) {
  const Board other = [] {
    Board board;
    EXPECT_TRUE(ReadFen("B:W18,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.", board));
    return board;
  }();
  struct Case {
    const char* name;
    std::vector<PlayedGame> games;
  };
  const Case cases[] = {
      {"the winner's side chose otherwise first",
       {Game("A", "B", kWhiteWins, "11-15 23-19 8-11"), Game("B", "A", kDraw, "11-15 24-20 8-11")}},
      {"the colour lost both games",
       {Game("A", "B", kWhiteWins, "11-15 23-19 8-11"), Game("B", "A", kWhiteWins, "11-15 23-19 9-13")}},
      {"the colour held both games",
       {Game("A", "B", kDraw, "11-15 23-19 8-11"), Game("B", "A", kBlackWins, "11-15 23-19 9-13")}},
      {"the same engine had the same colour in both",
       {Game("A", "B", kWhiteWins, "11-15 23-19 8-11"), Game("A", "B", kDraw, "11-15 23-19 9-13")}},
      {"the games start from different positions",
       {Game("A", "B", kWhiteWins, "11-15 23-19 8-11"), Game("B", "A", kDraw, "9-14 18x9 5x14", other)}},
      {"one game is the start of the other",
       {Game("A", "B", kWhiteWins, "11-15 23-19 8-11"), Game("B", "A", kDraw, "11-15 23-19")}},
  };
  for (const Case& c : cases) EXPECT_TRUE(FindLearnedMoves(c.games).empty()) << c.name;
}

TEST(BookLearning, EachGameBelongsToOnePairOnly) {
  // The third game would pair with the first as well as the second does; it is left alone, so one
  // lost game teaches one move.
  const std::vector<PlayedGame> games = {
      Game("A", "B", kWhiteWins, "11-15 23-19 8-11"),
      Game("B", "A", kDraw, "11-15 23-19 9-13"),
      Game("B", "A", kDraw, "11-15 23-19 10-14"),
  };
  const std::vector<LearnedMove> learned = FindLearnedMoves(games);
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_EQ(learned[0].betterGame, 1);
}

TEST(BookLearning, OverSeveralMatchesEveryTwoGamesOfOneOpeningAreCompared) {
  // Three matches' games of one ballot (11-15 23-19 8-11) with engine A as Black: it lost twice
  // after 22-17 9-13 and held once after 22-17 10-14. The games of two other ballots that share
  // the start position are no part of it.
  const std::vector<PlayedGame> games = {
      Game("A", "B", kWhiteWins, "11-15 23-19 8-11 22-17 9-13"),
      Game("A", "B", kWhiteWins, "11-15 23-19 8-11 22-17 9-13"),
      Game("A", "B", kDraw, "11-15 23-19 8-11 22-17 10-14"),
      Game("A", "B", kBlackWins, "11-15 23-19 9-13 22-17"),
      Game("B", "A", kWhiteWins, "11-15 23-19 9-14 22-17"),
  };
  EXPECT_TRUE(FindLearnedMoves(games).empty()) << "no pair of one match lost and held the same colour";

  const std::vector<LearnedMove> learned =
      FindLearnedMoves(games, {.everyTwo = true, .openingPlies = 3, .winsTeach = false});
  ASSERT_EQ(learned.size(), 2u);
  for (std::size_t k = 0; k < learned.size(); ++k) {
    EXPECT_EQ(learned[k].worseGame, static_cast<int>(k));
    EXPECT_EQ(learned[k].betterGame, 2);
    EXPECT_EQ(learned[k].ply, 5);
    EXPECT_EQ(learned[k].keep, MoveIn(learned[k].position, "10-14"));
    EXPECT_EQ(learned[k].avoid, MoveIn(learned[k].position, "9-13"));
  }

  // Each learned pair counts, so the move lost twice is pushed away twice.
  OpeningBook book;
  ASSERT_TRUE(AddLearnedMoves(book, learned, 4));
  Board kept = learned[0].position;
  ApplyMove(kept, learned[0].keep);
  Board avoided = learned[0].position;
  ApplyMove(avoided, learned[0].avoid);
  EXPECT_EQ(BookValue(book, kept.hashKey), -8);  // towards Black
  EXPECT_EQ(BookValue(book, avoided.hashKey), 8);

  // With no opening plies every game of the start position is compared, the ballots' own moves
  // included: the fifth game's Black lost after 9-14 where the fourth's won after 9-13.
  const std::vector<LearnedMove> fromStart = FindLearnedMoves(games, {.everyTwo = true, .openingPlies = 0});
  EXPECT_GT(fromStart.size(), learned.size());
}

TEST(BookLearning, WithWinsTooTheMoveThatWonIsLearnedWhereTheOtherGameWasDrawn) {
  // White won after 25-22 and drew after 24-19. Black lost one and held the other, but White
  // chose first, so only what White did teaches anything, and only when wins teach.
  const std::vector<PlayedGame> games = {
      Game("A", "B", kWhiteWins, "9-13 22-18 10-14 18x9 5x14 25-22 11-15"),
      Game("B", "A", kDraw, "9-13 22-18 10-14 18x9 5x14 24-19 7-10"),
  };
  EXPECT_TRUE(FindLearnedMoves(games).empty());

  const std::vector<LearnedMove> learned = FindLearnedMoves(games, {.winsTeach = true});
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_EQ(learned[0].position.sideToMove, kWhite);
  EXPECT_EQ(learned[0].ply, 6);
  EXPECT_EQ(learned[0].keep, MoveIn(learned[0].position, "25-22"));
  EXPECT_EQ(learned[0].avoid, MoveIn(learned[0].position, "24-19"));
  EXPECT_EQ(learned[0].worseGame, 1);
  EXPECT_EQ(learned[0].betterGame, 0);
}

TEST(BookLearning, MovesThatTaughtBothWaysLeaveTheBookAsItWas) {
  // White held after 22-17 in one pair and lost after it in another: the two cancel.
  const std::vector<PlayedGame> games = {
      Game("A", "B", kBlackWins, "11-15 23-19 8-11 22-17"),
      Game("B", "A", kDraw, "11-15 23-19 8-11 24-20"),
      Game("A", "B", kDraw, "11-15 23-19 8-11 22-17"),
      Game("B", "A", kBlackWins, "11-15 23-19 8-11 24-20"),
  };
  const std::vector<LearnedMove> learned = FindLearnedMoves(games);
  ASSERT_EQ(learned.size(), 2u);
  ASSERT_EQ(learned[0].keep, learned[1].avoid);

  OpeningBook book;
  Board child = learned[0].position;
  ApplyMove(child, learned[0].keep);
  AddBookPositionQuietly(book, child.hashKey, 2);
  ASSERT_TRUE(AddLearnedMoves(book, learned, 4));
  EXPECT_EQ(BookValue(book, child.hashKey), 2);
  Board other = learned[0].position;
  ApplyMove(other, learned[0].avoid);
  EXPECT_EQ(BookValue(book, other.hashKey), kNoBookValue);
  EXPECT_EQ(book.positionCount, 1);
}

TEST(BookLearning, TheBookThenPlaysTheMoveThatHeldAndNeverTheOneThatLost) {
  const std::vector<PlayedGame> games = {
      Game("A", "B", kBlackWins, "11-15 23-19 8-11 22-17"),  // White lost after 22-17
      Game("B", "A", kDraw, "11-15 23-19 8-11 24-20"),
  };
  const std::vector<LearnedMove> learned = FindLearnedMoves(games);
  ASSERT_EQ(learned.size(), 1u);
  const Board& position = learned[0].position;
  ASSERT_EQ(position.sideToMove, kWhite);

  // The lost move was the book's own choice for White before; learning turns the book against it.
  OpeningBook book;
  Board lostChild = position;
  ApplyMove(lostChild, learned[0].avoid);
  AddBookPositionQuietly(book, lostChild.hashKey, 2);
  ASSERT_TRUE(AddLearnedMoves(book, learned, 4));

  Board keptChild = position;
  ApplyMove(keptChild, learned[0].keep);
  EXPECT_EQ(BookValue(book, keptChild.hashKey), 4);
  EXPECT_EQ(BookValue(book, lostChild.hashKey), -2);
  for (int draw = 0; draw < 20; ++draw) {
    Move chosen = kNoMove;
    EXPECT_EQ(ChooseBookMove(book, position, chosen), 4);
    EXPECT_EQ(chosen, learned[0].keep);
  }
}

}  // namespace
}  // namespace korvel::tool
