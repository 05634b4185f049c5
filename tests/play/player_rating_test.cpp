// The player's rating from results against levels of known rating: the Elo model's most likely
// rating (checked against the closed form where the prior no longer matters), an interval that
// narrows with games, and the suggestion of the next level after a convincing run.
#include "play/player_rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korvel {
namespace {

const std::vector<int> kRatings = {0, 150, 300, 450, 600};

PlayerResults Played(int level, int wins, int draws, int losses) {
  PlayerResults results;
  for (int i = 0; i < wins; ++i) AddResult(results, level, Outcome::kWin);
  for (int i = 0; i < draws; ++i) AddResult(results, level, Outcome::kDraw);
  for (int i = 0; i < losses; ++i) AddResult(results, level, Outcome::kLoss);
  return results;
}

TEST(PlayerRating, IsTheEloModelsMostLikelyRatingWithAnIntervalThatNarrowsWithGames) {
  EXPECT_FALSE(EstimateRating(PlayerResults{}, kRatings).known);

  // Many games: the prior no longer matters, and a score s against a level rated R gives
  // R + 400 log10(s / (1 - s)).
  const PlayerResults many = Played(3, 1520, 0, 480);  // 76%
  const RatingEstimate large = EstimateRating(many, kRatings);
  ASSERT_TRUE(large.known);
  EXPECT_NEAR(large.rating, 300 + 400 * std::log10(0.76 / 0.24), 2.0);
  // The deviation is 1 / sqrt(n k^2 s (1 - s)) with k = ln 10 / 400, less the prior's share.
  const double k = std::log(10.0) / 400;
  EXPECT_NEAR(large.deviation, 1 / std::sqrt(2000 * k * k * 0.76 * 0.24), 0.5);

  // An even score sits on the level's rating; more games, a narrower interval.
  const RatingEstimate even10 = EstimateRating(Played(2, 4, 2, 4), kRatings);
  const RatingEstimate even40 = EstimateRating(Played(2, 16, 8, 16), kRatings);
  EXPECT_NEAR(even10.rating, 150, 0.5);
  EXPECT_NEAR(even40.rating, 150, 0.5);
  EXPECT_GT(even10.deviation, even40.deviation);
  EXPECT_GT(even40.deviation, 0);

  // More points, a higher rating; wins alone stay finite, above the level.
  const RatingEstimate some = EstimateRating(Played(2, 6, 2, 2), kRatings);
  const RatingEstimate all = EstimateRating(Played(2, 10, 0, 0), kRatings);
  EXPECT_GT(some.rating, even10.rating);
  EXPECT_GT(all.rating, some.rating);
  EXPECT_TRUE(std::isfinite(all.rating));
  EXPECT_LT(all.rating, 150 + 1200);

  // Games at two levels both count: between the two, nearer the one with more games.
  PlayerResults mixed = Played(1, 5, 0, 5);
  for (int i = 0; i < 10; ++i) AddResult(mixed, 5, i < 5 ? Outcome::kWin : Outcome::kLoss);
  const RatingEstimate both = EstimateRating(mixed, kRatings);
  EXPECT_GT(both.rating, 0);
  EXPECT_LT(both.rating, 600);
  EXPECT_EQ(mixed.Games(), 20);
  EXPECT_EQ(static_cast<int>(mixed.recent.size()), kRecentResults);  // the last ten only
  EXPECT_EQ(mixed.recent.front().level, 5);
}

TEST(PlayerRating, SuggestsTheNextLevelAfterAConvincingRun) {
  struct Case {
    std::vector<RecentResult> games;
    int level;
    int suggested;
  } cases[] = {
      {{{2, Outcome::kWin}, {2, Outcome::kWin}, {2, Outcome::kWin}}, 2, 3},
      {{{2, Outcome::kLoss}, {2, Outcome::kWin}, {2, Outcome::kWin}, {2, Outcome::kWin}}, 2, 3},
      {{{2, Outcome::kWin}, {2, Outcome::kDraw}, {2, Outcome::kWin}}, 2, 0},
      {{{2, Outcome::kWin}, {2, Outcome::kWin}}, 2, 0},
      // The run is broken by a game at another level.
      {{{2, Outcome::kWin}, {1, Outcome::kWin}, {2, Outcome::kWin}, {2, Outcome::kWin}}, 2, 0},
      // The top of the ladder has nothing above it.
      {{{5, Outcome::kWin}, {5, Outcome::kWin}, {5, Outcome::kWin}}, 5, 0},
  };
  for (const Case& c : cases) {
    PlayerResults results;
    for (const RecentResult& game : c.games) AddResult(results, game.level, game.outcome);
    EXPECT_EQ(SuggestedLevel(results, kRatings, c.level), c.suggested) << c.games.size() << " games";
  }
  // Not three in a row, but so many more wins than losses that even the lower bound of the
  // rating is above the next level.
  PlayerResults strong = Played(2, 40, 0, 4);
  AddResult(strong, 2, Outcome::kLoss);
  EXPECT_EQ(SuggestedLevel(strong, kRatings, 2), 3);
  // Ratings not yet measured say nothing: only the run counts then.
  EXPECT_EQ(SuggestedLevel(strong, kRatings, 2, false), 0);
}

TEST(PlayerRating, OutcomesAsLetters) {
  for (const Outcome outcome : {Outcome::kWin, Outcome::kDraw, Outcome::kLoss}) {
    Outcome read = Outcome::kDraw;
    ASSERT_TRUE(OutcomeOfLetter(OutcomeLetter(outcome), read));
    EXPECT_EQ(read, outcome);
  }
  Outcome read = Outcome::kWin;
  EXPECT_FALSE(OutcomeOfLetter('x', read));
  EXPECT_FALSE(OutcomeOfLetter('w', read));
  EXPECT_EQ(read, Outcome::kWin);
}

}  // namespace
}  // namespace korvel
