#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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
  ChildProcess program({KORVEL_BIN},
                       {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.path().string()},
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
      {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb", "KORVEL_STATUS_FILE=" + statusFile,
       "XDG_CONFIG_HOME=" + folder.path().string()},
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

namespace korvel {
namespace {

using testing::ChildProcess;
using testing::Classify;
using testing::Looks;
using testing::VirtualDisplay;

// The window program on a virtual display, with its settings and status file in a folder of its
// own (never the user's).
struct RealProgram {
  explicit RealProgram(const VirtualDisplay& display, const korvel::testing::TempFolder& folder)
      : statusFile((folder.path() / "status.txt").string()),
        program({KORVEL_BIN},
                {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb", "KORVEL_STATUS_FILE=" + statusFile,
                 "XDG_CONFIG_HOME=" + folder.path().string()},
                folder.path().string()) {}
  std::string Status() const { return korvel::testing::ReadWholeFile(statusFile); }
  // The last line of the status file: the turn as the column beside the board says it.
  std::string Turn() const {
    const std::string status = Status();
    const std::size_t at = status.rfind("\nTurn: ");
    return at == std::string::npos ? std::string() : status.substr(at + 7);
  }
  bool WaitForStatus(const std::function<bool(const std::string&)>& done, int seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done(Status())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::string statusFile;
  ChildProcess program;
};

std::pair<int, int> CellPoint(const testing::FoundBoard& board, int cell, int dx, int dy) {
  return {board.left + (cell % 8) * board.squareSize + dx, board.top + (cell / 8) * board.squareSize + dy};
}

// The cell of a square on the unflipped board.
int CellOf(int square) {
  const int bit = (square - 1) ^ 3;
  const int row = 7 - bit / 4, column = 2 * (bit % 4) + (row % 2 == 0 ? 1 : 0);
  return row * 8 + column;
}

void Click(const VirtualDisplay& display, const std::string& window, int x, int y) {
  display.Run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
              " click 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Keys as a person types them: to the window that has the focus (X ignores keys sent to a window
// directly), so the pointer goes over the window and the window takes the focus first.
void Keys(const VirtualDisplay& display, const std::string& window, const std::string& keys) {
  display.Run("xdotool mousemove --window " + window + " 10 40 windowfocus --sync " + window + " key --delay 200 " +
              keys);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// The highlighted cell of the move list: the block of the selection colour right of the board.
std::optional<QRect> FindHighlight(const QImage& shot, const testing::FoundBoard& board) {
  QRect box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = board.left + 8 * board.squareSize; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      if (qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) > 90 && qGreen(p) < 190) box |= QRect(x, y, 1, 1);
    }
  if (box.width() < 20 || box.height() < 8) return std::nullopt;
  return box;
}

// Waits for the program's window, its painted board (a picture of it in `start`) and its engine.
void WaitUntilStarted(const VirtualDisplay& display, const RealProgram& real, const std::string& path,
                      std::string& window, QImage& start) {
  window = display.FindWindow("^Korvel Checkers 2.4 avx2$", 60);
  ASSERT_FALSE(window.empty()) << "the window was not mapped";
  QDir().mkpath(KORVEL_ARTEFACTS);
  start = WaitForBoard(display, window, path, 30);
  ASSERT_FALSE(start.isNull()) << "no screenshot showed the board";
  ASSERT_TRUE(real.WaitForStatus([](const std::string& s) { return s.find("Neural Nets") != std::string::npos; }, 60));
}

TEST(RealWindow, TheLastMoveIsMarkedTheTurnSaidAndAClickInTheMoveListShowsThatPly) {
  VirtualDisplay display;
  ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
  korvel::testing::TempFolder folder;
  RealProgram real(display, folder);
  const std::string path = std::string(KORVEL_ARTEFACTS) + "/real_window_move_list.png";
  std::string window;
  QImage start;
  ASSERT_NO_FATAL_FAILURE(WaitUntilStarted(display, real, path, window, start));
  const auto board = testing::FindBoard(start);
  EXPECT_EQ(real.Turn(), "Your move; You play Red");
  // The corner of a dark square as drawn without a mark (square 1's piece leaves it free).
  const int corner = 3;
  const auto [plainX, plainY] = CellPoint(*board, CellOf(1), corner, corner);
  const QRgb plain = start.pixel(plainX, plainY);
  for (const int square : {11, 15}) {
    const auto [x, y] = CellPoint(*board, CellOf(square), board->squareSize / 2, board->squareSize / 2);
    Click(display, window, x, y);
  }
  ASSERT_TRUE(real.WaitForStatus([](const std::string& s) { return s.find("\nTurn: Your move") != std::string::npos; }, 30))
      << real.Status();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the reply's slide
  QImage shot = display.Screenshot(window, path);
  ASSERT_FALSE(shot.isNull());
  // The computer's reply: the White home square it left and the square it went to are tinted.
  int tinted = 0, whiteLeft = -1;
  for (int cell = 0; cell < 64; ++cell) {
    if (((cell / 8 + cell % 8) & 1) == 0) continue;
    const auto [x, y] = CellPoint(*board, cell, corner, corner);
    const QRgb p = shot.pixel(x, y);
    if (qRed(p) > qRed(plain) + 30) ++tinted;
    const auto [cx, cy] = CellPoint(*board, cell, board->squareSize / 2, board->squareSize / 2);
    if (cell < 24 && Classify(shot.pixel(cx, cy)) != Looks::WhitePiece) whiteLeft = cell;
  }
  EXPECT_EQ(tinted, 2);
  ASSERT_GE(whiteLeft, 0);
  {
    const auto [x, y] = CellPoint(*board, whiteLeft, corner, corner);
    EXPECT_GT(qRed(shot.pixel(x, y)), qRed(plain) + 30);
  }
  // The list highlights White's reply; a click on Red's move beside it shows the position after it.
  const auto highlight = FindHighlight(shot, *board);
  ASSERT_TRUE(highlight.has_value()) << "no highlighted move in the list";
  Click(display, window, highlight->left() - highlight->width() / 2, highlight->center().y());
  ASSERT_TRUE(real.WaitForStatus(
      [](const std::string& s) { return s.find("\nTurn: White to move") != std::string::npos; }, 10))
      << real.Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  shot = display.Screenshot(window, std::string(KORVEL_ARTEFACTS) + "/real_window_move_list_clicked.png");
  ASSERT_FALSE(shot.isNull());
  int whiteAtHome = 0;
  for (int cell = 0; cell < 24; ++cell) {
    const auto [x, y] = CellPoint(*board, cell, board->squareSize / 2, board->squareSize / 2);
    whiteAtHome += Classify(shot.pixel(x, y)) == Looks::WhitePiece;
  }
  EXPECT_EQ(whiteAtHome, 12);
  const auto [x15, y15] = CellPoint(*board, CellOf(15), board->squareSize / 2, board->squareSize / 2);
  EXPECT_EQ(Classify(shot.pixel(x15, y15)), Looks::RedPiece);
  for (const int square : {11, 15}) {
    const auto [x, y] = CellPoint(*board, CellOf(square), corner, corner);
    EXPECT_GT(qRed(shot.pixel(x, y)), qRed(plain) + 30) << square;
  }
  const auto moved = FindHighlight(shot, *board);
  ASSERT_TRUE(moved.has_value());
  EXPECT_LT(moved->left(), highlight->left());
}

TEST(RealWindow, AHintShowsItsArrowAndPlaysNothing) {
  VirtualDisplay display;
  ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
  korvel::testing::TempFolder folder;
  RealProgram real(display, folder);
  const std::string path = std::string(KORVEL_ARTEFACTS) + "/real_window_hint.png";
  std::string window;
  QImage start;
  ASSERT_NO_FATAL_FAILURE(WaitUntilStarted(display, real, path, window, start));
  const auto board = testing::FindBoard(start);
  Keys(display, window, "ctrl+h");
  ASSERT_TRUE(real.WaitForStatus([](const std::string& s) { return s.rfind("Hint: ", 0) == 0; }, 30)) << real.Status();
  // Nothing is played, also not a while later.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(real.Turn(), "Your move; You play Red");
  const QImage shot = display.Screenshot(window, path);
  ASSERT_FALSE(shot.isNull());
  int changed = 0;
  for (int cell = 0; cell < 64; ++cell) {
    const auto [x, y] = CellPoint(*board, cell, board->squareSize / 2, board->squareSize / 2);
    const Looks looks = Classify(shot.pixel(x, y));
    // The arrow runs over Red's piece and its landing square; every other cell is as at the start.
    if (looks != testing::StartPositionLooks(cell)) ++changed;
    if (cell < 40) {
      EXPECT_NE(looks, Looks::RedPiece) << cell;
    }
    if (cell < 24 && testing::StartPositionLooks(cell) == Looks::WhitePiece) {
      EXPECT_EQ(looks, Looks::WhitePiece) << cell;
    }
  }
  EXPECT_GE(changed, 1);  // the arrow
  EXPECT_LE(changed, 3);
  const std::string status = real.Status();
  EXPECT_NE(status.find("nothing is played"), std::string::npos) << status;
}

TEST(RealWindow, SettingsAreRememberedAcrossTwoStarts) {
  VirtualDisplay display;
  ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
  korvel::testing::TempFolder folder;
  QDir().mkpath(KORVEL_ARTEFACTS);
  {
    RealProgram first(display, folder);
    std::string window;
    QImage start;
    ASSERT_NO_FATAL_FAILURE(
        WaitUntilStarted(display, first, std::string(KORVEL_ARTEFACTS) + "/real_window_settings_1.png", window, start));
    // Options > Flip Board, then Options > Square Numbers, by the keyboard as a person might.
    Keys(display, window, "alt+o Return");
    Keys(display, window, "alt+o n");
    display.Run("xdotool windowsize " + window + " 1000 760");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Keys(display, window, "ctrl+q");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (first.program.Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_FALSE(first.program.Running()) << "Ctrl+Q did not end the program";
  }
  const std::string stored = korvel::testing::ReadWholeFile(folder.path() / "korvel" / "korvel.ini");
  EXPECT_NE(stored.find("flipped=true"), std::string::npos) << stored;
  EXPECT_NE(stored.find("squareNumbers=true"), std::string::npos) << stored;
  RealProgram second(display, folder);
  const std::string window = display.FindWindow("^Korvel Checkers 2.4 avx2$", 60);
  ASSERT_FALSE(window.empty());
  const std::string path = std::string(KORVEL_ARTEFACTS) + "/real_window_settings_2.png";
  const QImage shot = WaitForBoard(display, window, path, 30);
  ASSERT_FALSE(shot.isNull());
  const auto board = testing::FindBoard(shot);
  ASSERT_TRUE(board.has_value());
  // Flipped: Red's pieces at the top.
  for (int cell = 0; cell < 64; ++cell) {
    const auto [x, y] = CellPoint(*board, cell, board->squareSize / 2, board->squareSize / 2);
    EXPECT_EQ(Classify(shot.pixel(x, y)), testing::StartPositionLooks(63 - cell)) << cell;
  }
  // Square numbers: light text in the top-left corner of an empty dark square.
  const int empty = 3 * 8;  // row 3, column 0: dark and empty at the start either way up
  int light = 0;
  for (int y = 0; y < board->squareSize / 4; ++y)
    for (int x = 0; x < board->squareSize / 3; ++x) {
      const auto [px, py] = CellPoint(*board, empty, x, y);
      const QRgb p = shot.pixel(px, py);
      light += qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 200;
    }
  EXPECT_GT(light, 5);
  const std::string geometry = display.Run("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("1000x760"), std::string::npos) << geometry;
}

}  // namespace
}  // namespace korvel

// Game files on the real window: the Qt file dialogs typed into, the chooser of a file's games,
// and a file whose position no game can reach.
namespace korvel {
namespace {

using testing::Classify;
using testing::Looks;
using testing::VirtualDisplay;

// Types a path into the dialog titled `title` (the name field has the focus) and presses Return.
bool TypePathInto(const VirtualDisplay& display, const std::string& title, const std::string& path) {
  const std::string dialog = display.FindWindow("^" + title + "$", 20);
  if (dialog.empty()) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  display.Run("xdotool windowfocus --sync " + dialog + " type --delay 20 '" + path + "'");
  display.Run("xdotool windowfocus --sync " + dialog + " key Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return true;
}

bool WaitForFile(const std::filesystem::path& path, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return std::filesystem::exists(path);
}

Looks SquareLooks(const QImage& shot, const testing::FoundBoard& board, int square) {
  const auto [x, y] = CellPoint(board, CellOf(square), board.squareSize / 2, board.squareSize / 2);
  return Classify(shot.pixel(x, y));
}

TEST(RealWindow, SaveThenLoadAFileOfSeveralGamesThroughTheChooser) {
  VirtualDisplay display;
  ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
  korvel::testing::TempFolder folder;
  RealProgram real(display, folder);
  std::string window;
  QImage start;
  ASSERT_NO_FATAL_FAILURE(
      WaitUntilStarted(display, real, std::string(KORVEL_ARTEFACTS) + "/real_window_files_start.png", window, start));
  const auto board = testing::FindBoard(start);
  ASSERT_TRUE(board.has_value());
  for (const int square : {11, 15}) {
    const auto [x, y] = CellPoint(*board, CellOf(square), board->squareSize / 2, board->squareSize / 2);
    Click(display, window, x, y);
  }
  ASSERT_TRUE(real.WaitForStatus(
      [](const std::string& s) { return s.find("Move: ") != std::string::npos && s.find("\nTurn: Your move") != std::string::npos; },
      30))
      << real.Status();

  // Save under a name without extension: the file gets ".pdn".
  Keys(display, window, "ctrl+s");
  ASSERT_TRUE(TypePathInto(display, "Save Game", (folder.path() / "first").string())) << "no save dialog";
  ASSERT_TRUE(WaitForFile(folder.path() / "first.pdn", 10));
  const std::string saved = korvel::testing::ReadWholeFile(folder.path() / "first.pdn");
  EXPECT_NE(saved.find("[Result \"*\"]\r\n1. 11-15 "), std::string::npos) << saved;

  // A file of three games: the chooser lists them, Down and Return load the second.
  const auto club = folder.path() / "club.pdn";
  std::ofstream(club) << "[Event \"Club\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n[Result \"1-0\"]\n1. 11-15 23-19 1-0\n\n"
                         "[Event \"Club\"]\n[Black \"Bob\"]\n[White \"Ann\"]\n1. 9-14 22-18 2. 5-9 *\n\n"
                         "[Event \"Open\"]\n[Black \"Cy\"]\n[White \"Di\"]\n1. 10-15 0-1\n";
  Keys(display, window, "ctrl+o");
  ASSERT_TRUE(TypePathInto(display, "Load Game", club.string())) << "no open dialog";
  const std::string chooser = display.FindWindow("^Choose a Game$", 20);
  ASSERT_FALSE(chooser.empty()) << "no chooser";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const QImage list = display.Screenshot(chooser, std::string(KORVEL_ARTEFACTS) + "/real_window_game_chooser.png");
  ASSERT_FALSE(list.isNull());
  display.Run("xdotool windowfocus --sync " + chooser + " key --delay 200 Down Return");
  // Game 2 ends with White to move, which the computer plays: it waits for GO.
  ASSERT_TRUE(real.WaitForStatus(
      [](const std::string& s) { return s.find("\nTurn: White to move; The computer's side: GO (G) lets it move") != std::string::npos; },
      20))
      << real.Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const QImage shot = display.Screenshot(window, std::string(KORVEL_ARTEFACTS) + "/real_window_files_loaded.png");
  ASSERT_FALSE(shot.isNull());
  // Square 5 is empty (tinted as the last move's from-square).
  EXPECT_NE(SquareLooks(shot, *board, 5), Looks::RedPiece);
  EXPECT_NE(SquareLooks(shot, *board, 5), Looks::WhitePiece);
  EXPECT_EQ(SquareLooks(shot, *board, 9), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, *board, 14), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, *board, 22), Looks::DarkSquare);
  EXPECT_EQ(SquareLooks(shot, *board, 18), Looks::WhitePiece);
  EXPECT_EQ(SquareLooks(shot, *board, 15), Looks::DarkSquare);  // the saved game's move is gone
  // Both files are the Game menu's recent games, newest first.
  const std::string store = korvel::testing::ReadWholeFile(folder.path() / "korvel" / "korvel.ini");
  const std::size_t clubAt = store.find("club.pdn"), firstAt = store.find("first.pdn");
  EXPECT_TRUE(clubAt != std::string::npos && firstAt != std::string::npos && clubAt < firstAt) << store;
}

TEST(RealWindow, AFileWithAnImpossiblePositionIsRefusedAndTheBoardStays) {
  VirtualDisplay display;
  ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
  korvel::testing::TempFolder folder;
  RealProgram real(display, folder);
  std::string window;
  QImage start;
  ASSERT_NO_FATAL_FAILURE(
      WaitUntilStarted(display, real, std::string(KORVEL_ARTEFACTS) + "/real_window_refused_start.png", window, start));
  const auto board = testing::FindBoard(start);
  ASSERT_TRUE(board.has_value());
  const auto path = folder.path() / "thirteen.pdn";
  std::ofstream(path) << "[Event \"x\"]\n[FEN \"B:W21:B1,2,3,4,5,6,7,8,9,10,11,12,13.\"]\n1. 13-17 *\n";
  Keys(display, window, "ctrl+o");
  ASSERT_TRUE(TypePathInto(display, "Load Game", path.string())) << "no open dialog";
  const std::string message = "Couldn't load " + path.string() +
                              ": game 1, line 2: the FEN tag holds no possible position (Black has 13 pieces, more "
                              "than 12)";
  ASSERT_TRUE(real.WaitForStatus([&](const std::string& s) { return s.rfind(message, 0) == 0; }, 20)) << real.Status();
  const QImage shot = display.Screenshot(window, std::string(KORVEL_ARTEFACTS) + "/real_window_refused.png");
  ASSERT_FALSE(shot.isNull());
  for (int cell = 0; cell < 64; ++cell) {
    const auto [x, y] = CellPoint(*board, cell, board->squareSize / 2, board->squareSize / 2);
    EXPECT_EQ(Classify(shot.pixel(x, y)), testing::StartPositionLooks(cell)) << cell;
  }
  EXPECT_EQ(real.Turn(), "Your move; You play Red");
}

}  // namespace
}  // namespace korvel
