/*
 * Checks how a text is split into games: ListPdnGames gives an entry per game with its tags,
 * result, first line and the slice of the text it covers, and finds none where there is neither a
 * tag nor a move.
 */
#include "game_records/game_list.h"

#include <gtest/gtest.h>

#include <string>

#include "record_text.h"

namespace korvel {
namespace {

TEST(GameList, ListsEachGameWithItsTagsAndLine) {
  const std::string text =
      "[Event \"Club\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n[Result \"1-0\"]\n1. 11-15 23-19 1-0\n"
      "\n"
      "[Event \"Club\"]\n[Black \"Bob\"]\n[White \"Ann\"]\n1. 9-14 22-18 *\n"
      "\n"
      "1. 10-15 21-17 2. 15-19 0-1\n";
  const std::vector<PdnGameEntry> games = ListPdnGames(text);
  ASSERT_EQ(games.size(), 3u);
  const struct {
    int number;
    GameTags tags;
    std::optional<GameResult> result;
    int line;
  } expected[] = {
      {1, {"Club", "", "Ann", "Bob"}, GameResult::kBlackWins, 1},
      {2, {"Club", "", "Bob", "Ann"}, std::nullopt, 7},
      {3, {"", "", "", ""}, GameResult::kWhiteWins, 12},
  };
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(games[i].number, expected[i].number) << i;
    EXPECT_EQ(games[i].tags, expected[i].tags) << i;
    EXPECT_EQ(games[i].result, expected[i].result) << i;
    EXPECT_EQ(games[i].line, expected[i].line) << i;
    // Offset and length count bytes in the whole text, so the slice must hold the game's own
    // words.
    const std::string_view game = std::string_view(text).substr(games[i].offset, games[i].length);
    EXPECT_NE(game.find(i == 2 ? "10-15" : "[Event"), std::string_view::npos) << i;
  }
}

// A move needs two squares from 1 to 32, so 1-0 and 33-37 are none, nor is anything inside a
// comment.
TEST(GameList, TextWithoutTagsOrMovesHoldsNoGame) {
  const struct {
    const char* what;
    const char* text;
    std::size_t games;
  } cases[] = {
      {"empty", "", 0},
      {"prose with numbers", "Dear diary, on 12 May I won 3 games. 1-0 *", 0},
      {"results only", "1-0\n0-1\n1/2-1/2\n*", 0},
      {"moves in a comment only", "{11-15 23-19} 1 *", 0},
      {"bare moves", "11-15 23-19", 1},
      {"a capture", "1. 15x22 *", 1},
      {"a lone tag", "[Event \"x\"] *", 1},
      {"a square beyond 32 only", "33-37 *", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ListPdnGames(c.text).size(), c.games) << c.what;
}

}  // namespace
}  // namespace korvel
