// What the real window tells a player who acts, on a virtual X server: what a save wrote, a box
// for a save or load that failed, the question before resigning, why no hint comes while the
// computer thinks, and Flip Board's tick.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "real_window.h"

namespace korvel {
namespace {

using namespace korvel::testing;

// Dark pixels inside the check box left of a menu's first item: the tick, when it has one.
int TickPixels(const QImage& menu) {
  int dark = 0;
  for (int y = 6; y < 18 && y < menu.height(); ++y)
    for (int x = 6; x < 20 && x < menu.width(); ++x) dark += qGray(menu.pixel(x, y)) < 110;
  return dark;
}

TEST_F(RealWindow, FeedbackTellsWhatASaveWroteBoxesFailuresAsksBeforeResigningAndTicksFlip) {
  // Twenty seconds a move: time to ask for a hint while the computer thinks.
  std::filesystem::create_directories(folder_.path() / "korvel");
  std::ofstream(folder_.path() / "korvel" / "korvel.ini") << "[level]\nseconds=20\n";
  ASSERT_NO_FATAL_FAILURE(Start("real_feedback_start.png"));

  // A hint asked for while the computer thinks says why there is none, and the reason stays
  // above the search's reports. (A position out of the opening book, which would answer at once.)
  const auto middle = folder_.path() / "middle.pdn";
  std::ofstream(middle) << "[FEN \"W:W21,22,23,25,26,27,29,30,31:B1,2,3,5,6,7,9,10,11\"]\n*\n";
  Keys("ctrl+o");
  ASSERT_TRUE(TypePathInto("Load Game", middle.string())) << "no open dialog";
  ASSERT_TRUE(real_->WaitForStatus([](const std::string& s) { return s.find("Red: 9   White: 9") == 0; }, 10))
      << real_->Status();
  Keys("g");
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.find("Turn: Computer is thinking") != std::string::npos; }, 20))
      << real_->Status();
  Keys("ctrl+h");
  const std::string note = "No hint now: the computer is thinking about its own move. Ask again on your turn.";
  ASSERT_TRUE(real_->WaitForStatus([&](const std::string& s) { return s.rfind(note, 0) == 0; }, 10))
      << real_->Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // several reports later
  // (The file is rewritten with each report: read until a whole one is seen.)
  EXPECT_TRUE(real_->WaitForStatus(
      [&](const std::string& s) { return s.rfind(note, 0) == 0 && s.find("Depth") != std::string::npos; }, 5))
      << real_->Status();
  QImage shot = Shot("real_feedback_hint_refused.png");
  EXPECT_FALSE(shot.isNull());
  Keys("m");  // Move Now
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.find("\nTurn: Your move") != std::string::npos; }, 20))
      << real_->Status();

  // Save says what it wrote: the whole game, or up to the shown move.
  Keys("ctrl+s");
  ASSERT_TRUE(TypePathInto("Save Game", (folder_.path() / "first").string())) << "no save dialog";
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.rfind("Saved first.pdn: the whole game, 1 move", 0) == 0; }, 10))
      << real_->Status();
  EXPECT_NE(ReadWholeFile(folder_.path() / "first.pdn").find("[GameType \"21\"]"), std::string::npos);
  Shot("real_feedback_saved.png");
  Keys("Left");
  Keys("ctrl+s");
  ASSERT_TRUE(TypePathInto("Save Game", (folder_.path() / "second").string())) << "no save dialog";
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) {
        return s.rfind("Saved second.pdn: 0 of 1 moves, up to the shown position", 0) == 0;
      },
      10))
      << real_->Status();
  Keys("Right");

  // A save that fails says so in a box as well as in the status: a folder that isn't there.
  const std::string nowhere = (folder_.path() / "gone" / "x.pdn").string();
  Keys("ctrl+s");
  ASSERT_TRUE(TypePathInto("Save Game", nowhere)) << "no save dialog";
  EXPECT_TRUE(AnswerBox("Save Game Failed", "Return", "real_feedback_save_failed.png")) << real_->Status();
  EXPECT_EQ(real_->Status().rfind("Couldn't write " + nowhere, 0), 0u) << real_->Status();

  // Resign asks first: No keeps the game, Yes ends it. (Game menu, from the bottom: Exit, Offer
  // Draw, Resign.)
  Keys("alt+g Up Up Up Return");
  EXPECT_TRUE(AnswerBox("Resign", "Escape", "real_feedback_resign_question.png")) << "no question";
  EXPECT_EQ(real_->Turn(), "Your move; You play Red");
  Keys("alt+g Up Up Up Return");
  EXPECT_TRUE(AnswerBox("Resign", "alt+y", "real_feedback_resign_question.png")) << "no question";
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.find("\nTurn: White wins; Red resigned") != std::string::npos; }, 10))
      << real_->Status();

  // Flip Board shows its tick once the board is flipped.
  Keys("alt+o");
  const QImage before = PopupShot("real_feedback_options_menu.png");
  ASSERT_FALSE(before.isNull()) << "no Options menu";
  Keys("Return");  // Flip Board
  Keys("alt+o");
  const QImage after = PopupShot("real_feedback_options_menu_flipped.png");
  ASSERT_FALSE(after.isNull()) << "no Options menu";
  Keys("Escape");
  EXPECT_GT(TickPixels(after), TickPixels(before) + 6) << TickPixels(before) << " " << TickPixels(after);
}

}  // namespace
}  // namespace korvel
