// What a saved game says of itself: the game type, the date and the players.
#include <gtest/gtest.h>

#include "board/board.h"
#include "play/saved_game_tags.h"

namespace korvel {
namespace {

TEST(SavedGameTags, AGameKeepsItsOwnTagsAndGetsWhatItLacks) {
  const SaveFacts facts{kWhite, "Korvel (depth 8)", "2024.05.31"};
  const GameTags filled = TagsForSave(GameTags{}, facts);
  EXPECT_EQ(filled.gameType, "21");
  EXPECT_EQ(filled.date, "2024.05.31");
  EXPECT_EQ(filled.black, "Player");
  EXPECT_EQ(filled.white, "Korvel (depth 8)");
  EXPECT_TRUE(filled.event.empty());  // the writer has its own Event

  EXPECT_EQ(TagsForSave(GameTags{}, SaveFacts{kBlack, "Korvel (depth 4)", "d"}).black, "Korvel (depth 4)");
  // Side 2 is neither kBlack nor kWhite, so the computer's name goes to no one and both sides fall
  // back to "Player".
  const GameTags twoPlayers = TagsForSave(GameTags{}, SaveFacts{2, "Korvel (depth 4)", "d"});
  EXPECT_EQ(twoPlayers.black, "Player");
  EXPECT_EQ(twoPlayers.white, "Player");

  GameTags own;
  own.event = "Club";
  own.date = "2001.02.03";
  own.black = "Ann";
  own.white = "Bob";
  own.termination = "resignation";
  // Only the game type is missing from these tags. Comparing the whole struct also shows that the
  // date and computer name in the facts replace nothing already set, and that the termination
  // survives.
  GameTags expected = own;
  expected.gameType = "21";
  EXPECT_EQ(TagsForSave(own, facts), expected);
}

TEST(SavedGameTags, TheComputerIsNamedByTheLimitThatBindsIt) {
  EXPECT_EQ(ComputerPlayerName(8, 1.0f), "Korvel (depth 8)");
  // The time limit is 1 s here as above; raising the depth from 8 to 64 alone switches the name to
  // the time.
  EXPECT_EQ(ComputerPlayerName(64, 1.0f), "Korvel (1 s a move)");
  EXPECT_EQ(ComputerPlayerName(64, 0.05f), "Korvel (0.05 s a move)");
  EXPECT_EQ(PdnDate(2024, 5, 31), "2024.05.31");
}

}  // namespace
}  // namespace korvel
