// Game > Offer Draw: the computer accepts only when its search sees nothing better than a draw
// for itself and the endgame database, where it covers the position, does not know it a win;
// it says why either way, and an accepted draw is the game's result with its reason.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "board/fen.h"
#include "ui/board/result_banner.h"
#include "ui/game/draw_offer.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

TEST(DrawOfferVerdict, TheSearchAndTheDatabaseMustBothSeeNothingBetterThanADraw) {
  const struct {
    int score;
    std::optional<GameResult> database;
    int computer;
    bool accepted;
    const char* reason;
  } cases[] = {
      {-40, std::nullopt, kWhite, true, "The computer accepts the draw: its search sees nothing better for it (eval -40 for it)."},
      {0, GameResult::kDraw, kBlack, true,
       "The computer accepts the draw: its search sees nothing better for it (eval 0 for it), and the endgame "
       "database has it a draw."},
      {-1990, GameResult::kBlackWins, kWhite, true,
       "The computer accepts the draw: its search sees nothing better for it (it sees a loss), and the endgame "
       "database has it lost."},
      {25, std::nullopt, kWhite, false, "The computer declines the draw: its search sees it better than a draw (eval +25 for it)."},
      {1995, std::nullopt, kBlack, false, "The computer declines the draw: its search sees it better than a draw (it sees a win)."},
      // The database overrules a search that sees no win.
      {0, GameResult::kWhiteWins, kWhite, false,
       "The computer declines the draw: the endgame database knows the position a win for it."},
  };
  for (const auto& c : cases) {
    const DrawVerdict verdict = WeighDrawOffer(c.score, c.database, c.computer);
    EXPECT_EQ(verdict.accepted, c.accepted) << c.reason;
    EXPECT_EQ(verdict.reason, c.reason);
  }
}

class DrawOffers : public QuickGameWindow {
 protected:
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  std::string Turn() const {
    return (window->moveColumn()->turnLabel()->text() + "\n" + window->moveColumn()->turnDetailLabel()->text())
        .toStdString();
  }
  // The position `fen` on the board with the computer on White.
  void Position(const std::string& fen) {
    QApplication::clipboard()->setText(QString::fromStdString(fen));
    window->menu()->actions().pastePosition->trigger();
    window->menu()->actions().playsWhite->trigger();
    window->controller().StopSearch();
  }
  // Offers the draw and waits for the answer.
  void Offer() {
    window->menu()->actions().offerDraw->trigger();
    ASSERT_TRUE(window->drawOffer()->Pending()) << Status();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->drawOffer()->Pending(); }, 20000));
  }
};

TEST_F(DrawOffers, TheComputerAcceptsALostPositionAndTheRecordIsDrawnByAgreement) {
  Position("B:W31,32:B1,2,3,5,6,7,9,10");  // White two men against eight
  ASSERT_NO_FATAL_FAILURE(Offer());
  EXPECT_EQ(Status().rfind("The computer accepts the draw: its search sees nothing better for it (", 0), 0u) << Status();
  EXPECT_NE(Status().find("Draw agreed : 1/2-1/2"), std::string::npos) << Status();
  const GameRecord& record = Record(*window);
  EXPECT_EQ(record.result, GameResult::kDraw);
  EXPECT_EQ(record.tags.termination, "draw by agreement");
  EXPECT_TRUE(window->controller().Finished());
  EXPECT_EQ(window->view()->BannerState(), kDrawBanner);
  EXPECT_EQ(Turn(), "Draw agreed\nThe game is drawn by agreement");
  // The game is over: no more moves, and no second offer.
  window->menu()->actions().offerDraw->trigger();
  EXPECT_EQ(Status().rfind("The game is over: there is no draw to offer.", 0), 0u) << Status();
  window->menu()->actions().copyTranscript->trigger();
  const std::string copied = QApplication::clipboard()->text().toStdString();
  EXPECT_NE(copied.find("[Result \"1/2-1/2\"]\r\n[Termination \"draw by agreement\"]"), std::string::npos) << copied;
}

TEST_F(DrawOffers, TheComputerDeclinesWhenItIsAheadOrTheDatabaseKnowsItsWin) {
  Position("B:W21,22,23,25,26,27,29,30:B1,2");  // White eight men against two
  ASSERT_NO_FATAL_FAILURE(Offer());
  EXPECT_EQ(Status().rfind("The computer declines the draw: its search sees it better than a draw (", 0), 0u)
      << Status();
  EXPECT_FALSE(Record(*window).result.has_value());
  EXPECT_FALSE(window->controller().Finished());
  EXPECT_EQ(Turn(), "Your move\nYou play Red");
  // Two White kings against a Red king in the double corner: the database's win, whatever the
  // search at this depth makes of it.
  Position("B:WK27,K28:BK1");
  ASSERT_NO_FATAL_FAILURE(Offer());
  EXPECT_EQ(Status().rfind("The computer declines the draw: ", 0), 0u) << Status();
  EXPECT_FALSE(Record(*window).result.has_value());
}

TEST_F(DrawOffers, AnOfferThatCannotBeMadeSaysWhyAndOneOvertakenByAMoveLapses) {
  window->menu()->actions().computerOff->trigger();
  window->menu()->actions().offerDraw->trigger();
  EXPECT_EQ(Status().rfind("The computer plays neither side, so there is nobody to offer a draw to.", 0), 0u)
      << Status();
  EXPECT_FALSE(window->drawOffer()->Pending());
  window->menu()->actions().playsWhite->trigger();
  std::vector<std::string> said;  // the computer's reply to it soon gives way to its own move's lines
  QObject::connect(window->drawOffer(), &DrawOffer::Message, window.get(),
                   [&](const QString& text) { said.push_back(text.toStdString()); });
  window->menu()->actions().offerDraw->trigger();
  ASSERT_TRUE(window->drawOffer()->Pending());
  // A move before the answer: the offer is void.
  ClickCell(*window, CellOfBit(BitOfSquare(11)));
  ClickCell(*window, CellOfBit(BitOfSquare(15)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->drawOffer()->Pending(); }, 20000));
  EXPECT_EQ(said, (std::vector<std::string>{"You offer a draw; the computer is thinking it over ...",
                                            "Your draw offer lapsed: the game moved on before the computer answered."}));
  EXPECT_FALSE(Record(*window).result.has_value());
}

}  // namespace
}  // namespace korvel
