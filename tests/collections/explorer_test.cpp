// The explorer's look-up: the moves the games of the opened collections played in a position,
// how often and how they scored for the side to move; the book's moves with their values; and the
// three-move ballot a game follows.
#include "collections/explorer.h"

#include <gtest/gtest.h>

#include "board/apply_move.h"
#include "collection_support.h"
#include "collections/ballots.h"
#include "game_records/legal_move_text.h"
#include "game_records/pdn_move_text.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

const std::string kSmall = std::string(KORVEL_TEST_DATA) + "/collections/small.pdn";

// "<move> <games> +<wins> =<draws> -<losses>" per move, the most played first.
std::vector<std::string> Rows(const PlayedHere& here) {
  std::vector<std::string> rows;
  for (const PlayedMove& played : here.moves)
    rows.push_back(PdnMoveText(played.move) + " " + std::to_string(played.games) + " +" +
                   std::to_string(played.wins) + " =" + std::to_string(played.draws) + " -" +
                   std::to_string(played.losses));
  return rows;
}

Board After(const std::vector<std::string>& moves) {
  Board board;
  SetStartPosition(board);
  for (const std::string& text : moves) {
    Move move = kNoMove;
    std::string why;
    EXPECT_TRUE(FindLegalMove(board, text, move, why)) << text << ": " << why;
    ApplyMove(board, move);
  }
  return board;
}

TEST(Explorer, ListsTheMovesOfASmallCollectionWithTheirCountsAndScores) {
  const Collection small = testing::Opened(kSmall, "-");
  const Collection* one[] = {&small};
  // From the start: three games (1-0, 1/2, 0-1) opened 11-15 and one (1-0) 9-14; the refused game
  // that also opened 11-15 counts in none.
  const PlayedHere start = MovesPlayedFrom(one, After({}));
  EXPECT_EQ(start.games, 4);
  EXPECT_EQ(Rows(start), (std::vector<std::string>{"11-15 3 +1 =1 -1", "9-14 1 +1 =0 -0"}));
  EXPECT_DOUBLE_EQ(start.moves[0].Score(), 0.5);
  // White to move: its wins are Black's losses.
  EXPECT_EQ(Rows(MovesPlayedFrom(one, After({"11-15"}))),
            (std::vector<std::string>{"23-19 2 +0 =1 -1", "22-18 1 +1 =0 -0"}));
  // A game without a result counts, but in no score; a game that ends in the position plays nothing.
  const PlayedHere kings = MovesPlayedFrom(one, testing::FromFen("B:WK32:BK1"));
  EXPECT_EQ(Rows(kings), (std::vector<std::string>{"1-6 1 +0 =0 -0"}));
  EXPECT_LT(kings.moves[0].Score(), 0);
  const PlayedHere ended = MovesPlayedFrom(one, After({"11-15", "22-18", "15x22", "25x18"}));
  EXPECT_EQ(ended.games, 1);
  EXPECT_EQ(ended.endedHere, 1);
  EXPECT_TRUE(ended.moves.empty());
  EXPECT_TRUE(MovesPlayedFrom(one, After({"10-14"})).moves.empty());
}

TEST(Explorer, AddsTheCountsOfEveryOpenedCollection) {
  const Collection a = testing::Opened(kSmall, "-");
  const Collection b = testing::Opened(kSmall, "-");
  const Collection* both[] = {&a, &b};
  EXPECT_EQ(Rows(MovesPlayedFrom(both, After({}))),
            (std::vector<std::string>{"11-15 6 +2 =2 -2", "9-14 2 +2 =0 -0"}));
  EXPECT_TRUE(MovesPlayedFrom(std::span<const Collection* const>{}, After({})).moves.empty());
}

TEST(Explorer, GivesTheBooksMovesWithTheirValuesForTheSideToMove) {
  OpeningBook book;
  const Board start = After({});
  AddBookPositionQuietly(book, After({"11-15"}).hashKey, -3);  // good for Black
  AddBookPositionQuietly(book, After({"9-14"}).hashKey, 1);    // good for White
  AddBookPositionQuietly(book, After({"10-14"}).hashKey, -1);
  std::vector<std::string> rows;
  for (const BookChoice& choice : BookChoices(book, start))
    rows.push_back(PdnMoveText(choice.move) + " " + std::to_string(choice.value));
  EXPECT_EQ(rows, (std::vector<std::string>{"11-15 3", "10-14 1", "9-14 -1"}));
  // With White to move the same values read the other way round.
  AddBookPositionQuietly(book, After({"11-15", "23-19"}).hashKey, 2);
  const std::vector<BookChoice> white = BookChoices(book, After({"11-15"}));
  ASSERT_EQ(white.size(), 1u);
  EXPECT_EQ(white[0].value, 2);
  EXPECT_TRUE(BookChoices(book, After({"12-16"})).empty());
}

TEST(Ballots, TheBuiltInDeckReadsWholeWithItsBarredOpenings) {
  const std::vector<Ballot>& deck = BuiltinBallotDeck();
  ASSERT_EQ(deck.size(), 174u);
  const auto barred = std::count_if(deck.begin(), deck.end(), [](const Ballot& b) { return b.barred; });
  EXPECT_EQ(barred, 18);
  EXPECT_EQ(deck[3].number, 4);
  EXPECT_EQ(deck[3].text, "9-13 22-17 13x22");
}

TEST(Ballots, NamesTheBallotAGameFollows) {
  const std::vector<Ballot>& deck = BuiltinBallotDeck();
  auto game = std::make_unique<GameRecord>();
  ResetGame(*game);
  Board board = game->startPosition;
  std::vector<std::string> moves = {"9-13", "22-17", "13x22", "26x17"};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (i < 3) {
      EXPECT_EQ(BallotOfGame(deck, *game), nullptr) << "after " << i << " moves";
    }
    Move move = kNoMove;
    std::string why;
    ASSERT_TRUE(FindLegalMove(board, moves[i], move, why));
    AppendMove(*game, move);
    ApplyMove(board, move);
    if (i == 2) {
      const Ballot* ballot = BallotOfGame(deck, *game);
      ASSERT_NE(ballot, nullptr);
      EXPECT_EQ(ballot->number, 4);
    }
  }
  EXPECT_NE(BallotOfGame(deck, *game), nullptr) << "it stays the game's ballot";
  // A barred opening is named too; a game from another start follows none.
  std::vector<Ballot> read;
  std::string error;
  ASSERT_TRUE(ReadBallotDeck("3 9-13 21-17 10-14 barred\n", "deck", read, error)) << error;
  game->currentPly = 0;
  StartGameFrom(*game, After({}));
  board = game->startPosition;
  for (const char* text : {"9-13", "21-17", "10-14"}) {
    Move move = kNoMove;
    std::string why;
    ASSERT_TRUE(FindLegalMove(board, text, move, why));
    AppendMove(*game, move);
    ApplyMove(board, move);
  }
  ASSERT_NE(BallotOfGame(read, *game), nullptr);
  EXPECT_TRUE(BallotOfGame(read, *game)->barred);
  StartGameFrom(*game, After({"11-15"}));
  EXPECT_EQ(BallotOfGame(deck, *game), nullptr);
}

TEST(Ballots, RefusesAMalformedDeckNamingTheLine) {
  std::vector<Ballot> deck;
  std::string error;
  EXPECT_FALSE(ReadBallotDeck("1 9-13 21-17 5-9 ok\n2 9-13 21-17 5-10 ok\n", "deck.txt", deck, error));
  EXPECT_EQ(error, "deck.txt line 2: illegal move 5-10");
  EXPECT_TRUE(deck.empty());
  EXPECT_TRUE(ReadBallotDeck("# nothing\n\n", "empty", deck, error));
  EXPECT_TRUE(deck.empty());
}

}  // namespace
}  // namespace korvel
