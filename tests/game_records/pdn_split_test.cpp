/*
 * Checks how SplitPdnGames cuts a text of several games into one string per game. A piece ends
 * right after a result token or, where a game has none, just before the next game's tags. What
 * stands between two games goes to the front of the later piece. Text left after the last cut
 * counts as a game only if it has a digit outside tags and comments.
 */
#include "game_records/pdn_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel {
namespace {

using Games = std::vector<std::string>;

// The 1-0 inside the Result tag cuts nothing; the cut comes after the 1-0 behind 23-19. The final
// newline has no digit, so it adds no third game.
TEST(SplitPdnGames, CutsAfterEachResultToken) {
  const std::string text =
      "[Event \"a\"]\n[Result \"1-0\"]\n1. 11-15 23-19 1-0\n\n[Event \"b\"]\n1. 9-14 22-18 0-1\n";
  EXPECT_EQ(SplitPdnGames(text), (Games{"[Event \"a\"]\n[Result \"1-0\"]\n1. 11-15 23-19 1-0",
                                        "\n\n[Event \"b\"]\n1. 9-14 22-18 0-1"}));
}

// Only a tag that follows move digits cuts: the Event tag after 23-19 does, while the Black tag
// right after it does not, so the second game keeps both its tags.
TEST(SplitPdnGames, GamesWithoutResultsAreClosedByTheNextGamesTags) {
  const std::string text = "[Event \"a\"]\n1. 11-15 23-19\n[Event \"b\"]\n[Black \"x\"]\n1. 9-14 22-18\n";
  EXPECT_EQ(SplitPdnGames(text),
            (Games{"[Event \"a\"]\n1. 11-15 23-19\n", "[Event \"b\"]\n[Black \"x\"]\n1. 9-14 22-18\n"}));
}

// A variation hides results only if it closes: "(9-14 1-0)" is passed over, but after the open "("
// before 23-19 the next asterisk still cuts.
TEST(SplitPdnGames, FindsTheGamesOfEachKindOfFile) {
  const struct {
    const char* what;
    std::string text;
    Games games;
  } cases[] = {
      {"only tags", "[Event \"a 1\"]\n[Date \"1999.01.02\"]\n", {}},
      {"empty", "", {}},
      {"digits only in comments", "{game 12} [Event \"3\"]", {}},
      {"set-ups with asterisks, CRLF",
       "[FEN \"B:W21:B1\"] *\r\n[FEN \"W:W22:B2\"] *\r\n",
       {"[FEN \"B:W21:B1\"] *", "\r\n[FEN \"W:W22:B2\"] *"}},
      {"a result at the very start", "1-0", {"1-0"}},
      {"draw token", "11-15 1/2-1/2 9-14 *", {"11-15 1/2-1/2", " 9-14 *"}},
      {"match scores end games too", "11-15 2-0 9-14 1-1 x 0-2", {"11-15 2-0", " 9-14 1-1", " x 0-2"}},
      {"result glued to a move is no result", "11-15 23-19*", {"11-15 23-19*"}},
      {"result followed by a letter is no result", "11-15 1-0x", {"11-15 1-0x"}},
      {"trailing text without digits dropped", "11-15 1-0\n\n[Event \"next\"]\n", {"11-15 1-0"}},
      {"last game without result kept", "11-15 1-0 [Event \"b\"] 9-14", {"11-15 1-0", " [Event \"b\"] 9-14"}},
      {"a tag after only tag digits does not cut",
       "[Round \"1\"]\n[Event \"b\"] 9-14 *",
       {"[Round \"1\"]\n[Event \"b\"] 9-14 *"}},
      {"comment after a digit does not cut", "11-15 {note} 23-19 *", {"11-15 {note} 23-19 *"}},
      {"unterminated tag after a move", "11-15 [Event \"cut 1-0", {"11-15 "}},
      {"unterminated comment ends the walk", "11-15 {cut 1-0 [Event", {"11-15 {cut 1-0 [Event"}},
      {"unterminated tag without digits", "1-0 [Event 12", {"1-0"}},
      {"results inside a variation end no game",
       "11-15 (9-14 1-0) (10-14 *) 23-19 *",
       {"11-15 (9-14 1-0) (10-14 *) 23-19 *"}},
      {"a nested variation with a comment",
       "11-15 (9-14 (10-14 {) *} 0-1) 1-0) 23-19 *",
       {"11-15 (9-14 (10-14 {) *} 0-1) 1-0) 23-19 *"}},
      {"a stray parenthesis hides no result", "11-15 ( 23-19 * 9-14 *", {"11-15 ( 23-19 *", " 9-14 *"}},
      {"digits only in a variation", "(11-15) [Event \"b\"] 9-14 *", {"(11-15) [Event \"b\"] 9-14 *"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitPdnGames(c.text), c.games) << c.what;
}

}  // namespace
}  // namespace korvel
