// The collection window's choice and order of games, on the small collection: each filter part
// alone and together, the free text against a plain search, and the sort by each kind of column.
#include "collections/game_filter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "collection_support.h"

namespace korvel {
namespace {

// Game numbers (from 1) of the games given by index.
std::vector<int> Numbers(const std::vector<std::uint32_t>& games) {
  std::vector<int> numbers;
  for (const std::uint32_t game : games) numbers.push_back(static_cast<int>(game) + 1);
  return numbers;
}

const Collection& Small() {
  static const Collection collection =
      testing::Opened(std::string(KORVEL_TEST_DATA) + "/collections/small.pdn", "-");
  return collection;
}

TEST(GameFilter, ChoosesByPlayerEventDateResultAndFreeText) {
  const Collection& small = Small();
  auto filtered = [&](const GameFilter& filter) {
    return Numbers(FilterGames(small, AllGames(small), filter));
  };
  GameFilter byPlayer;
  byPlayer.player = "ann";
  GameFilter byEvent;
  byEvent.event = "SPRING";
  GameFilter byDate;
  byDate.date = "2024.04";
  GameFilter blackWon;
  blackWon.result = ResultChoice::kBlackWins;
  GameFilter refused;
  refused.result = ResultChoice::kRefused;
  GameFilter noResult;
  noResult.result = ResultChoice::kNoResult;
  GameFilter byText;
  byText.text = "15X22";  // a move of the third game's text
  GameFilter together = byPlayer;
  together.result = ResultChoice::kBlackWins;
  GameFilter nobody;
  nobody.player = "zed";
  const struct {
    const char* name;
    GameFilter filter;
    std::vector<int> games;
  } cases[] = {
      {"everything", GameFilter{}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"player as Black or White", byPlayer, {1, 2, 3, 4, 8}},
      {"event", byEvent, {3, 4}},
      {"date", byDate, {3, 4}},
      {"Black won", blackWon, {1, 4, 6}},
      {"refused", refused, {5, 7}},
      {"no result", noResult, {7, 8}},
      {"free text", byText, {3}},
      {"two parts at once", together, {1, 4}},
      {"nobody", nobody, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(filtered(c.filter), c.games) << c.name;
  EXPECT_TRUE(GameMatches(small, 2, byText));
  EXPECT_FALSE(GameMatches(small, 1, byText));
  // A filter applies to the games it is given, in their order.
  EXPECT_EQ(Numbers(FilterGames(small, {7, 3, 0}, byPlayer)), (std::vector<int>{8, 4, 1}));
}

// The free text against a plain search, letter by letter in lower case: texts cut from every
// place of the file, of many lengths, written in capitals or not, each found in exactly the
// games whose text holds it (at their first byte, at their last, across a line's end).
TEST(GameFilter, FreeTextFindsWhatAPlainSearchFinds) {
  const Collection& small = Small();
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::vector<std::string> games;
  for (std::uint32_t g = 0; g < small.games.size(); ++g)
    games.push_back(lower(std::string(small.GameText(g))));
  std::vector<std::string> texts = {std::string(400, 'x'), "aab", "1-6 *", "zz"};
  for (std::size_t at = 0; at < small.text.size(); at += 5)
    for (const std::size_t length : {1, 2, 3, 6, 11, 30})
      if (at + length <= small.text.size()) texts.push_back(small.text.substr(at, length));
  int checked = 0;
  for (std::string& text : texts) {
    if (checked % 2 == 1)
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    GameFilter filter;
    filter.text = text;
    std::vector<int> expected;
    for (std::size_t g = 0; g < games.size(); ++g)
      if (games[g].find(lower(text)) != std::string::npos) expected.push_back(static_cast<int>(g) + 1);
    ASSERT_EQ(Numbers(FilterGames(small, AllGames(small), filter)), expected) << "\"" << text << "\"";
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

TEST(GameFilter, SortsByEachColumnKeepingFileOrderAmongEquals) {
  const Collection& small = Small();
  auto sorted = [&](GameColumn column, bool descending) {
    std::vector<std::uint32_t> games = AllGames(small);
    SortGames(small, games, column, descending);
    return Numbers(games);
  };
  EXPECT_EQ(sorted(GameColumn::kBlack, false), (std::vector<int>{1, 4, 8, 2, 3, 6, 5, 7}));
  EXPECT_EQ(sorted(GameColumn::kBlack, true), (std::vector<int>{5, 7, 3, 6, 2, 1, 4, 8}));
  EXPECT_EQ(sorted(GameColumn::kResult, false), (std::vector<int>{1, 4, 6, 2, 3, 5, 7, 8}));
  EXPECT_EQ(sorted(GameColumn::kMoves, false), (std::vector<int>{7, 5, 6, 3, 4, 8, 1, 2}));
  EXPECT_EQ(sorted(GameColumn::kDate, false), (std::vector<int>{5, 6, 7, 8, 1, 2, 3, 4}));
  EXPECT_EQ(sorted(GameColumn::kNumber, true), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(sorted(GameColumn::kNumber, false), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace korvel
