#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <string>

#include "truth_driver.h"
#include "ui/board/result_banner.h"
#include "ui/panels/game_heading.h"
#include "window_driver.h"

// A game loaded finished looks finished: the turn and the banner give its result and how it
// ended, no move is taken at its end, its players and event stand over the move list, and the
// title names its file until another game is put on the board.
namespace korvel {
namespace {

using namespace korvel::testing;

class FinishedGame : public Truth {
 protected:
  void Load(const std::string& tags, const std::string& moves) {
    std::ofstream(gameFile) << "[Event \"Club\"]\n[Date \"2024.05.01\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n"
                            << tags << moves;
    menu().loadGame->trigger();
  }
  const GameHeading& heading() { return *window->moveColumn()->gameHeading(); }
};

TEST_F(FinishedGame, ShowsItsEndItsPlayersAndItsFile) {
  Load("[Result \"0-1\"]\n[Termination \"resignation\"]\n", "1. 11-15 23-19 2. 8-11 22-17 0-1\n");
  ASSERT_EQ(Record(*window).currentPly, 4);
  EXPECT_TRUE(game().Finished());
  EXPECT_EQ(Turn(), "White wins\nRed resigned");
  EXPECT_EQ(window->view()->BannerState(), kWhite);
  EXPECT_EQ(window->view()->BannerReason().toStdString(), "Red resigned");
  EXPECT_NE(Status().find("\nRed resigned : White Wins\n"), std::string::npos) << Status();
  EXPECT_TRUE(heading().isVisible());
  EXPECT_EQ(heading().text().toStdString(), "Ann (Red) - Bob (White)\nClub, 2024.05.01");
  EXPECT_EQ(window->windowTitle().toStdString(), "club.pdn \u2014 Korvel Checkers 2.4 avx2");
  for (const int size : {64, 128}) {
    window->view()->ShowBanner(kWhite, {}, window->view()->BannerReason());  // the banner at full strength
    SaveScreen("finished_loaded", size);
  }
  // No move is taken where the game ended.
  EnterMove(*window, LegalMoves(Shown(*window))[0], false);
  EXPECT_EQ(Record(*window).currentPly, 4);
  EXPECT_EQ(Turn(), "White wins\nRed resigned");
  // A step back is a position of the game, not its end: the banner goes, the title stays.
  PressKey(*window, Qt::Key_Left);
  EXPECT_EQ(window->view()->BannerState(), kNoBanner);
  EXPECT_FALSE(game().Finished());
  EXPECT_EQ(window->windowTitle().toStdString(), "club.pdn \u2014 Korvel Checkers 2.4 avx2");
  // Another game is not the file's, and has no players.
  menu().newGame->trigger();
  EXPECT_EQ(window->windowTitle().toStdString(), "Korvel Checkers 2.4 avx2");
  EXPECT_FALSE(heading().isVisible());
}

TEST_F(FinishedGame, EveryWayAGameCanEndOffTheBoardIsSaid) {
  struct Case {
    const char* tags;
    const char* turn;
    int banner;
    const char* ending;  // the status text's line of the end
  };
  const Case cases[] = {
      {"[Result \"1-0\"]\n[Termination \"White resigned\"]\n", "Red wins\nWhite resigned", kBlack,
       "White resigned : Red Wins\n"},
      {"[Result \"1/2-1/2\"]\n[Termination \"draw by agreement\"]\n",
       "Draw agreed\nThe game is drawn by agreement", kDrawBanner, "Draw agreed : 1/2-1/2\n"},
      {"[Result \"0-1\"]\n[Termination \"time forfeit\"]\n", "White wins on time\nRed lost on time", kWhite,
       "Red lost on time : White Wins\n"},
      // Another program's game, or words this one does not read: the result stands as recorded.
      {"[Result \"0-1\"]\n", "White wins\nAs recorded: 0-1", kWhite, "As recorded : 0-1 : White Wins\n"},
      {"[Result \"1-0\"]\n[Termination \"adjudication\"]\n", "Red wins\nAs recorded: 1-0, adjudication",
       kBlack, "As recorded : 1-0 : Red Wins\n"},
      {"[Result \"1/2-1/2\"]\n", "Draw\nAs recorded: 1/2-1/2", kDrawBanner, "As recorded : 1/2-1/2 : Draw\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags);
    Load(c.tags, "1. 11-15 23-19 2. 8-11 22-17 *\n");
    ASSERT_EQ(Record(*window).currentPly, 4);
    EXPECT_TRUE(game().Finished());
    EXPECT_EQ(Turn(), c.turn);
    EXPECT_EQ(window->view()->BannerState(), c.banner);
    EXPECT_EQ(window->view()->BannerReason().toStdString(),
              std::string(c.turn).substr(std::string(c.turn).find('\n') + 1));
    EXPECT_EQ(Status().substr(Status().find('\n') + 1), c.ending);
    EnterMove(*window, LegalMoves(Shown(*window))[0], false);
    EXPECT_EQ(Record(*window).currentPly, 4) << "a move was taken after the end";
  }
  // A game whose last position ends it by the rules says so, whatever its tags claim.
  Load("[Result \"1-0\"]\n[FEN \"W:W18:B15\"]\n", "1. 18x11 *\n");
  EXPECT_EQ(Turn(), "White wins\nRed has no move left");
  // A result without moves to its end (the file's game goes on): nothing ends it early.
  Load("[Result \"*\"]\n", "1. 11-15 23-19 *\n");
  EXPECT_FALSE(game().Finished());
  EXPECT_EQ(window->view()->BannerState(), kNoBanner);
}

TEST(GameHeading, SaysWhoPlayedAndWhereWithWhatTheTagsGive) {
  struct Case {
    GameTags tags;
    const char* text;
  };
  const std::string longName(60, 'x');
  const Case cases[] = {
      {{"Club", "2024.05.01", "Ann", "Bob"}, "Ann (Red) - Bob (White)\nClub, 2024.05.01"},
      {{"", "", "Ann", ""}, "Ann (Red) - ? (White)"},
      {{"Open", "", "", ""}, "Open"},
      {{"", "", "", ""}, ""},
      {{"", "", longName, "Bob"}, ""},  // filled in below: cut with an ellipsis
  };
  for (const Case& c : cases) {
    const std::string shown = GameHeadingText(c.tags).toStdString();
    if (c.tags.black == longName)
      EXPECT_EQ(shown, std::string(39, 'x') + "\u2026 (Red) - Bob (White)");
    else
      EXPECT_EQ(shown, c.text);
  }
}

TEST(ResultBanner, MakesRoomUnderTheWinnerForHowTheGameEnded) {
  // On a 512-pixel board: 384 x 102 with a 56-pixel font; with the reason half as tall again.
  const BannerGeometry plain = BannerGeometryFor(512);
  EXPECT_EQ(plain.rect, QRect(64, 205, 384, 102));
  EXPECT_EQ(plain.fontPixelHeight, 56);
  const BannerGeometry tall = BannerGeometryFor(512, true);
  EXPECT_EQ(tall.rect, QRect(64, 179, 384, 153));
  EXPECT_EQ(tall.fontPixelHeight, 56);
  EXPECT_EQ(tall.reasonPixelHeight, 28);
  // The smallest board (square size 24): 144 x 38, and 57 with the reason at 10 pixels.
  EXPECT_EQ(BannerGeometryFor(192, true).rect, QRect(24, 67, 144, 57));
  EXPECT_EQ(BannerGeometryFor(192, true).reasonPixelHeight, 10);
}

}  // namespace
}  // namespace korvel
