#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <chrono>
#include <thread>

#include "pixel_looks.h"
#include "support/process.h"
#include "virtual_display.h"

namespace korvel {
namespace {

using testing::ChildProcess;
using testing::Classify;
using testing::VirtualDisplay;

// A picture of the window once its board is painted (the first screenshots may come before the
// first paint). Empty when none shows the board within the time.
QImage WaitForBoard(const VirtualDisplay& display, const std::string& window, const std::string& path,
                    int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    QImage shot = display.Screenshot(window, path);
    if (!shot.isNull() && testing::FindBoard(shot)) return shot;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return QImage();
}

TEST(RealWindow, OpensOnAnXServerAndShowsTheStartPosition) {
  VirtualDisplay display;
  ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
  korvel::testing::TempFolder folder;
  ChildProcess program({KORVEL_BIN}, {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb"},
                       folder.path().string());
  ASSERT_TRUE(program.Started());
  const std::string window = display.FindWindow("^Korvel Checkers 2.4 avx2$", 60);
  ASSERT_FALSE(window.empty()) << "the window was not mapped";
  QDir().mkpath(KORVEL_ARTEFACTS);
  const std::string path = std::string(KORVEL_ARTEFACTS) + "/real_window_start.png";
  const QImage shot = WaitForBoard(display, window, path, 30);
  ASSERT_FALSE(shot.isNull()) << "no screenshot showed the board";
  const auto board = testing::FindBoard(shot);
  ASSERT_TRUE(board.has_value());
  EXPECT_EQ(board->squareSize, 64);
  for (int cell = 0; cell < 64; ++cell) {
    const int x = board->left + (cell % 8) * board->squareSize + board->squareSize / 2;
    const int y = board->top + (cell / 8) * board->squareSize + board->squareSize / 2;
    EXPECT_EQ(Classify(shot.pixel(x, y)), testing::StartPositionLooks(cell)) << cell;
  }
  EXPECT_TRUE(program.Running());
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

using testing::ChildProcess;
using testing::VirtualDisplay;

// The centre of a square's cell in window pixels, from the board found in a screenshot.
std::pair<int, int> SquareCentre(const testing::FoundBoard& board, int square) {
  const int bit = (square - 1) ^ 3;
  const int row = 7 - bit / 4, column = 2 * (bit % 4) + (row % 2 == 0 ? 1 : 0);
  return {board.left + column * board.squareSize + board.squareSize / 2,
          board.top + row * board.squareSize + board.squareSize / 2};
}

int CountLooks(const QImage& shot, const testing::FoundBoard& board, testing::Looks looks) {
  int count = 0;
  for (int cell = 0; cell < 64; ++cell) {
    const int x = board.left + (cell % 8) * board.squareSize + board.squareSize / 2;
    const int y = board.top + (cell / 8) * board.squareSize + board.squareSize / 2;
    count += testing::Classify(shot.pixel(x, y)) == looks;
  }
  return count;
}

TEST(RealWindow, TwoClicksPlayAMoveAndTheComputerReplies) {
  VirtualDisplay display;
  ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
  korvel::testing::TempFolder folder;
  const std::string statusFile = (folder.path() / "status.txt").string();
  ChildProcess program(
      {KORVEL_BIN},
      {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb", "KORVEL_STATUS_FILE=" + statusFile},
      folder.path().string());
  const std::string window = display.FindWindow("^Korvel Checkers 2.4 avx2$", 60);
  ASSERT_FALSE(window.empty()) << "the window was not mapped";
  QDir().mkpath(KORVEL_ARTEFACTS);
  const QImage start =
      WaitForBoard(display, window, std::string(KORVEL_ARTEFACTS) + "/real_window_before.png", 30);
  ASSERT_FALSE(start.isNull());
  const auto board = testing::FindBoard(start);
  ASSERT_TRUE(board.has_value());
  // Red plays 11-15: a click on the piece, a click on the square.
  for (const int square : {11, 15}) {
    const auto [x, y] = SquareCentre(*board, square);
    display.Run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Wait for the computer's reply: a White man leaves its home rows' pattern and the status
  // reports the search.
  const std::string after = std::string(KORVEL_ARTEFACTS) + "/real_window_after_reply.png";
  QImage shot;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool replied = false;
  while (!replied && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    shot = display.Screenshot(window, after);
    if (shot.isNull()) continue;
    int whiteAtHome = 0;
    for (int cell = 0; cell < 24; ++cell) {
      const int x = board->left + (cell % 8) * board->squareSize + board->squareSize / 2;
      const int y = board->top + (cell / 8) * board->squareSize + board->squareSize / 2;
      whiteAtHome += testing::Classify(shot.pixel(x, y)) == testing::Looks::WhitePiece;
    }
    replied = whiteAtHome == 11;
  }
  ASSERT_TRUE(replied) << "no reply on the screen";
  // Past the end of the piece's slide.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  shot = display.Screenshot(window, after);
  ASSERT_FALSE(shot.isNull());
  const auto [fromX, fromY] = SquareCentre(*board, 11);
  const auto [toX, toY] = SquareCentre(*board, 15);
  EXPECT_EQ(testing::Classify(shot.pixel(fromX, fromY)), testing::Looks::DarkSquare);
  EXPECT_EQ(testing::Classify(shot.pixel(toX, toY)), testing::Looks::RedPiece);
  EXPECT_EQ(CountLooks(shot, *board, testing::Looks::RedPiece), 12);
  EXPECT_EQ(CountLooks(shot, *board, testing::Looks::WhitePiece), 12);
  const std::string status = korvel::testing::ReadWholeFile(statusFile);
  EXPECT_EQ(status.rfind("Red: 12   White: 12", 0), 0u) << status;
  EXPECT_NE(status.find("Eval: "), std::string::npos) << status;
  EXPECT_NE(status.find("Move: "), std::string::npos) << status;
}

}  // namespace
}  // namespace korvel
