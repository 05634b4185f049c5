// Ending set-up in the real window, on a virtual X server: Done (and Position Edit again) keeps
// the sides as they were, the computer playing its own when its turn comes; GO gives the computer
// the side to move.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <thread>

#include "real_window.h"

namespace korvel {
namespace {

using namespace korvel::testing;

TEST_F(RealWindow, DoneEndsSetUpKeepingTheSidesAndGoGivesTheComputerTheSideToMove) {
  ASSERT_NO_FATAL_FAILURE(Start("real_setup_start.png"));
  const auto turnIs = [this](const std::string& turn, int seconds) {
    return real_->WaitForStatus(
        [&](const std::string& s) {
          return s.size() >= turn.size() && s.compare(s.size() - turn.size(), turn.size(), turn) == 0;
        },
        seconds);
  };
  // Edit > Position Edit: set-up, with Done beside GO.
  Keys("alt+e Return");
  ASSERT_TRUE(turnIs("Turn: Setting up a position; Done keeps your side; GO: the computer moves", 10))
      << real_->Status();
  EXPECT_EQ(real_->Status().rfind("BOARD SETUP MODE.", 0), 0u) << real_->Status();
  EXPECT_FALSE(Shot("real_setup_done_button.png").isNull());

  // Done (Alt+N) with Red to move: the player keeps Red and the computer waits for its turn.
  Keys("alt+n");
  ASSERT_TRUE(turnIs("Turn: Your move; You play Red", 10)) << real_->Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(real_->Turn(), "Your move; You play Red");
  EXPECT_EQ(real_->Status().find("searching"), std::string::npos) << real_->Status();

  // Set-up again, White given the move (Alt+click on a White piece), then Position Edit again:
  // the computer's side is to move, so it moves, and it is Red's turn again.
  Keys("alt+e Return");
  ASSERT_TRUE(turnIs("Turn: Setting up a position; Done keeps your side; GO: the computer moves", 10));
  const auto [x, y] = CellPoint(board_, CellOf(22), board_.squareSize / 2, board_.squareSize / 2);
  display_.Run("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
               " keydown alt click 1 keyup alt");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Keys("alt+e Return");
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) {
        return s.find("Turn: Computer is thinking; The computer plays White") != std::string::npos;
      },
      10))
      << real_->Status();
  ASSERT_TRUE(turnIs("Turn: Your move; You play Red", 30)) << real_->Status();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the reply's slide
  const QImage replied = Shot("real_setup_done_computer_moved.png");
  ASSERT_FALSE(replied.isNull());
  EXPECT_EQ(CountLooks(replied, board_, Looks::WhitePiece, 24), 11);  // a White man left home
  EXPECT_EQ(CountLooks(replied, board_, Looks::RedPiece), 12);

  // Set-up once more, then GO: the computer takes the side to move (Red) and the player White.
  Keys("alt+e Return");
  ASSERT_TRUE(turnIs("Turn: Setting up a position; Done keeps your side; GO: the computer moves", 10));
  Keys("g");
  // The player's turn, as White; the computer's move (a search of a second, not always the same)
  // may leave the player a capture.
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) {
        return s.find("Turn: Your move; You play White") != std::string::npos ||
               s.find("Turn: Your move; You must capture") != std::string::npos;
      },
      30))
      << real_->Status();
  EXPECT_FALSE(Shot("real_setup_go.png").isNull());
}

}  // namespace
}  // namespace korvel
