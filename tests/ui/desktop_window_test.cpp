#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "board/board.h"
#include "game_records/game_file.h"
#include "pixel_looks.h"
#include "support/process.h"
#include "ui/board/board_frame.h"
#include "virtual_display.h"

// The window as the desktop starts it: `korvel FILE.pdn` from a file manager, at a device pixel
// ratio of 2, in the desktop's light and dark palettes. The real program on a virtual X server;
// its screenshots stay in KORVEL_ARTEFACTS (desktop_*.png).
namespace korvel {
namespace {

using testing::ChildProcess;
using testing::FoundBoard;
using testing::Looks;
using testing::TempFolder;
using testing::VirtualDisplay;

// Seven moves each from the start; the pieces left: 8 Red, 9 White.
constexpr const char* kGame =
    "[Event \"Opened from the file manager\"]\n[Result \"*\"]\n"
    "1. 9-14 23-18 2. 14x23 26x19 3. 10-15 19x10 4. 6x15 21-17 5. 15-19 24x15 6. 11x18 22x15 "
    "7. 12-16 27-24 *\n";
constexpr const char* kTwoGames =
    "[Event \"First\"]\n[Result \"*\"]\n1. 11-15 *\n\n[Event \"Second\"]\n[Result \"*\"]\n1. 9-13 22-18 *\n";

void WriteFile(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string Artefact(const std::string& name) { return std::string(KORVEL_ARTEFACTS) + "/" + name; }

int CountLooks(const QImage& shot, const FoundBoard& board, Looks looks) {
  int count = 0;
  for (int cell = 0; cell < 64; ++cell) {
    const int x = board.left + (cell % 8) * board.squareSize + board.squareSize / 2;
    const int y = board.top + (cell / 8) * board.squareSize + board.squareSize / 2;
    count += testing::Classify(shot.pixel(x, y)) == looks;
  }
  return count;
}

// The program started with `arguments` on the display, in a folder of its own, with the extra
// environment `environment`; it is stopped when the object goes.
class DesktopProgram {
 public:
  DesktopProgram(const VirtualDisplay& display, const TempFolder& folder, const std::vector<std::string>& arguments,
                 std::vector<std::string> environment = {})
      : display_(display), statusFile_((folder.path() / "status.txt").string()) {
    std::filesystem::remove(statusFile_);
    std::vector<std::string> command = {KORVEL_BIN};
    command.insert(command.end(), arguments.begin(), arguments.end());
    environment.insert(environment.end(), {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb",
                                           "KORVEL_STATUS_FILE=" + statusFile_,
                                           "XDG_CONFIG_HOME=" + folder.path().string()});
    program_ = std::make_unique<ChildProcess>(command, environment, folder.path().string());
  }

  std::string Status() const { return testing::ReadWholeFile(statusFile_); }
  bool WaitForStatus(const std::function<bool(const std::string&)>& done, int seconds) const {
    return testing::WaitUntil([&] { return done(Status()); }, seconds);
  }
  bool WaitForText(const std::string& text, int seconds) const {
    return WaitForStatus([&](const std::string& s) { return s.find(text) != std::string::npos; }, seconds);
  }
  // The main window's id, once it is mapped.
  std::string Window() {
    // The title names the game's file once it is loaded: "name.pdn — Korvel Checkers 2.4 avx2".
    if (window_.empty()) window_ = display_.FindWindow("Korvel Checkers 2.4 avx2$", 60);
    return window_;
  }
  // A screenshot kept as KORVEL_ARTEFACTS/<name>, once it shows the board with `pieces` (Red's,
  // White's) on it: the status file is written before the window has painted what it says.
  QImage BoardShot(const std::string& name, std::pair<int, int> pieces = {12, 12}) {
    QDir().mkpath(KORVEL_ARTEFACTS);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      QImage shot = display_.Screenshot(Window(), Artefact(name));
      const auto board = shot.isNull() ? std::nullopt : testing::FindBoard(shot);
      if (board && CountLooks(shot, *board, Looks::RedPiece) == pieces.first &&
          CountLooks(shot, *board, Looks::WhitePiece) == pieces.second)
        return shot;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return QImage();
  }

 private:
  const VirtualDisplay& display_;
  std::string statusFile_;
  std::unique_ptr<ChildProcess> program_;
  std::string window_;
};

// The median over the cells of the mean difference of a cell's pixels (all channels, 0..255)
// between the board in `shot` and the picture `frame`: the last move's two tinted cells do not
// move it. With `piecesOnly`, over the cells where `frame` shows a piece, whose rims and rings are
// where an enlarged picture blurs.
double MedianCellDifference(const QImage& shot, const FoundBoard& board, const QImage& frame,
                            bool piecesOnly = false) {
  const int s = board.squareSize;
  std::vector<double> cells;
  for (int cell = 0; cell < 64; ++cell) {
    const Looks centre = testing::Classify(frame.pixel((cell % 8) * s + s / 2, (cell / 8) * s + s / 2));
    if (piecesOnly && centre != Looks::RedPiece && centre != Looks::WhitePiece) continue;
    double sum = 0;
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        const int fx = (cell % 8) * s + x, fy = (cell / 8) * s + y;
        const QRgb a = shot.pixel(board.left + fx, board.top + fy), b = frame.pixel(fx, fy);
        sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      }
    cells.push_back(sum / (3.0 * s * s));
  }
  if (cells.empty()) return 255;
  const auto middle = cells.begin() + cells.size() / 2;
  std::nth_element(cells.begin(), middle, cells.end());
  return *middle;
}

// The position at the end of the game file, as the window shows it after loading.
Board FinalPosition(const std::string& path) {
  auto record = std::make_unique<GameRecord>();
  std::string message;
  EXPECT_TRUE(LoadGameFile(*record, path, message)) << message;
  record->currentPly = kMaxGameMoves;
  Board board;
  ReplayGame(*record, board, {});
  return board;
}

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(display_.display().empty()) << "Xvfb did not start"; }
  VirtualDisplay display_{"2400x1600"};
  TempFolder folder_;
};

TEST_F(DesktopWindow, OpensTheGameFileNamedOnTheCommandLine) {
  WriteFile(folder_.path() / "game.pdn", kGame);
  DesktopProgram program(display_, folder_, {"game.pdn"});
  ASSERT_FALSE(program.Window().empty()) << "the window was not mapped";
  // The game's end is shown: its pieces, its turn, its moves.
  ASSERT_TRUE(program.WaitForText("Red: 8   White: 9", 60)) << program.Status();
  EXPECT_NE(program.Status().find("Turn: Your move"), std::string::npos) << program.Status();
  const QImage shot = program.BoardShot("desktop_opened_game.png", {8, 9});
  ASSERT_FALSE(shot.isNull());
  const FoundBoard board = *testing::FindBoard(shot);
  EXPECT_EQ(CountLooks(shot, board, Looks::RedPiece), 8);
  EXPECT_EQ(CountLooks(shot, board, Looks::WhitePiece), 9);
}

TEST_F(DesktopWindow, AFileOfSeveralGamesShowsTheChooserFirst) {
  WriteFile(folder_.path() / "two.pdn", kTwoGames);
  DesktopProgram program(display_, folder_, {"two.pdn"});
  const std::string chooser = display_.FindWindow("^Choose a Game$", 60);
  ASSERT_FALSE(chooser.empty()) << "no chooser for a file of two games";
  QDir().mkpath(KORVEL_ARTEFACTS);
  EXPECT_FALSE(display_.Screenshot(chooser, Artefact("desktop_opened_chooser.png")).isNull());
  // The second game, chosen with the keys (9-13 22-18: one man of each side moved). Until then
  // the status is the engine's report; a loaded game's status has its limits and no report.
  display_.Run("xdotool windowfocus --sync " + chooser + " key --delay 200 Down Return");
  ASSERT_TRUE(program.WaitForStatus(
      [](const std::string& s) {
        return s.find("Limits") != std::string::npos && s.find("Neural Nets") == std::string::npos;
      },
      30))
      << program.Status();
  // 9-13 left square 9 and 22-18 square 22, both empty now (22 tinted as the last move's start).
  QImage shot;
  FoundBoard board{};
  const auto looksOfSquare = [&](int square) {
    const int bit = (square - 1) ^ 3;
    const int row = 7 - bit / 4, column = 2 * (bit % 4) + (row % 2 == 0 ? 1 : 0);
    return testing::Classify(shot.pixel(board.left + column * board.squareSize + board.squareSize / 2,
                                        board.top + row * board.squareSize + board.squareSize / 2));
  };
  // The painted window may lag behind the status file.
  for (int tries = 0; tries < 50; ++tries) {
    shot = program.BoardShot("desktop_opened_second_game.png");
    ASSERT_FALSE(shot.isNull());
    board = *testing::FindBoard(shot);
    if (looksOfSquare(13) == Looks::RedPiece) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(looksOfSquare(9), Looks::DarkSquare);
  EXPECT_EQ(looksOfSquare(13), Looks::RedPiece);
  EXPECT_EQ(looksOfSquare(18), Looks::WhitePiece);
  EXPECT_NE(looksOfSquare(22), Looks::WhitePiece);
}

// A name that is no readable file, a position's text included, is not guessed at: the window says
// why as Load Game does and shows the start position.
TEST_F(DesktopWindow, AnUnreadableNameSaysWhyAndKeepsTheStartPosition) {
  std::filesystem::create_directory(folder_.path() / "folder.pdn");
  struct Case {
    const char* argument;
    const char* message;
  };
  int shots = 0;
  for (const Case& c : {Case{"missing.pdn", "Couldn't read missing.pdn: it doesn't exist"},
                        Case{"B:W18,24:B12,16", "Couldn't read B:W18,24:B12,16: it doesn't exist"},
                        Case{"folder.pdn", "Couldn't read folder.pdn: it is a folder, not a file"}}) {
    DesktopProgram program(display_, folder_, {c.argument});
    EXPECT_TRUE(program.WaitForText(c.message, 60)) << c.argument << "\n" << program.Status();
    EXPECT_NE(program.Status().find("Turn: Your move; You play Red"), std::string::npos) << program.Status();
    // A box says it too, over the window, until it is answered.
    const std::string box = display_.FindWindow("^Load Game Failed$", 20);
    ASSERT_FALSE(box.empty()) << c.argument << ": no box";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QDir().mkpath(KORVEL_ARTEFACTS);
    EXPECT_FALSE(display_.Screenshot(box, Artefact("desktop_unreadable_box_" + std::to_string(shots + 1) + ".png")).isNull());
    display_.Run("xdotool windowfocus --sync " + box + " key Return");
    ASSERT_TRUE(testing::WaitUntil([&] { return display_.FindWindow("^Load Game Failed$", 1).empty(); }, 10))
        << "the box stayed";
    const QImage shot = program.BoardShot("desktop_unreadable_" + std::to_string(++shots) + ".png");
    ASSERT_FALSE(shot.isNull());
    const FoundBoard board = *testing::FindBoard(shot);
    EXPECT_EQ(CountLooks(shot, board, Looks::RedPiece), 12) << c.argument;
    EXPECT_EQ(CountLooks(shot, board, Looks::WhitePiece), 12) << c.argument;
  }
}

// At a device pixel ratio of 2 the board has twice the device pixels a square, and they are the
// pictures rendered at that size, not the smaller ones enlarged.
TEST_F(DesktopWindow, AtScaleTwoTheBoardIsDrawnInDevicePixels) {
  const std::string game = (folder_.path() / "game.pdn").string();
  WriteFile(game, kGame);
  int sizeAtOne = 0;
  {
    DesktopProgram program(display_, folder_, {"game.pdn"}, {"QT_SCALE_FACTOR=1"});
    const QImage shot = program.BoardShot("desktop_scale1.png", {8, 9});
    ASSERT_FALSE(shot.isNull());
    sizeAtOne = testing::FindBoard(shot)->squareSize;
  }
  DesktopProgram program(display_, folder_, {"game.pdn"}, {"QT_SCALE_FACTOR=2"});
  ASSERT_TRUE(program.WaitForText("Red: 8   White: 9", 60)) << program.Status();
  const QImage shot = program.BoardShot("desktop_scale2.png", {8, 9});
  ASSERT_FALSE(shot.isNull());
  const FoundBoard board = *testing::FindBoard(shot);
  EXPECT_EQ(board.squareSize, 2 * sizeAtOne);

  BoardImages images;
  ASSERT_TRUE(images.Load());
  ArrowCache arrow;
  FrameRequest request;
  request.board = FinalPosition(game);
  request.geometry.squareSize = board.squareSize;
  const QImage native = ComposeFrame(images, arrow, request);
  request.geometry.squareSize = board.squareSize / 2;
  const QImage enlarged =
      ComposeFrame(images, arrow, request).scaled(native.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const double toNative = MedianCellDifference(shot, board, native, true);
  const double toEnlarged = MedianCellDifference(shot, board, enlarged, true);
  EXPECT_LT(toNative, 0.5) << "the pieces are not the pictures at " << board.squareSize << " pixels";
  EXPECT_GT(toEnlarged, 4 * toNative + 1) << toEnlarged << " against " << toNative;
  std::printf("scale 2, mean pixel difference of a piece's cell: %.3f to the native rendition, %.3f to the "
              "enlarged one\n", toNative, toEnlarged);
}

// Everything but the board takes the desktop's palette: here GTK's, light and dark, as a GNOME
// desktop hands it to Qt.
TEST_F(DesktopWindow, FollowsTheDesktopsLightAndDarkPaletteAroundTheSameBoard) {
  const QString theme = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqgtk3.so";
  if (!QFileInfo::exists(theme))
    GTEST_SKIP() << "Qt's GTK platform theme is not installed (qt6-gtk-platformtheme, which scripts/test installs)";
  WriteFile(folder_.path() / "game.pdn", kGame);
  struct Look {
    QImage shot;
    FoundBoard board;
  };
  std::array<Look, 2> looks;
  for (const int dark : {0, 1}) {
    const std::string name = dark ? "dark" : "light";
    for (const std::string scale : {"2", "1"}) {
      DesktopProgram program(display_, folder_, {"game.pdn"},
                             {"QT_QPA_PLATFORMTHEME=gtk3", std::string("GTK_THEME=Adwaita") + (dark ? ":dark" : ""),
                              "QT_SCALE_FACTOR=" + scale});
      ASSERT_TRUE(program.WaitForText("Red: 8   White: 9", 60)) << program.Status();
      const QImage shot = program.BoardShot("desktop_" + name + "_scale" + scale + ".png", {8, 9});
      ASSERT_FALSE(shot.isNull());
      if (scale == "1") looks[dark] = {shot, *testing::FindBoard(shot)};
    }
    const QImage& shot = looks[dark].shot;
    const FoundBoard& board = looks[dark].board;
    // The menu bar's right end, the panel under the board, the move list's empty rows.
    const auto luma = [&](int x, int y) { return qGray(shot.pixel(x, y)); };
    const int menu = luma(shot.width() - 4, 4);
    const int panel = luma(4, shot.height() - 4);
    const int list = luma(shot.width() - 40, board.top + 7 * board.squareSize);
    for (const int value : {menu, panel, list}) {
      if (dark)
        EXPECT_LT(value, 100) << "menu " << menu << ", panel " << panel << ", list " << list;
      else
        EXPECT_GT(value, 200) << "menu " << menu << ", panel " << panel << ", list " << list;
    }
  }
  // The board itself is the same in both.
  ASSERT_EQ(looks[0].board.squareSize, looks[1].board.squareSize);
  const QImage darkBoard = looks[1].shot.copy(looks[1].board.left, looks[1].board.top, 8 * looks[1].board.squareSize,
                                              8 * looks[1].board.squareSize);
  EXPECT_LT(MedianCellDifference(looks[0].shot, looks[0].board, darkBoard), 0.5);
}

// Off screen, in the test's own process: a frame for a screen of ratio 2 is the frame of twice the
// square size, pixel for pixel, marked as covering the same window pixels; at 1 it is the plain one.
TEST(BoardFrameForScreen, IsComposedInDevicePixelsAndCoversTheSameWindowPixels) {
  BoardImages images;
  ASSERT_TRUE(images.Load());
  ArrowCache arrow;
  FrameRequest request;
  SetStartPosition(request.board);
  request.geometry.squareSize = 50;
  request.geometry.boardLeft = 30;
  request.geometry.boardTop = 12;
  request.heldCell = 41;  // a red man in the mouse, its centre in window pixels
  request.heldX = 30 + 140;
  request.heldY = 12 + 260;
  request.lastFromCell = 44;
  request.arrowMove = kNoMove;
  const QImage plain = ComposeFrame(images, arrow, request);
  EXPECT_EQ(ComposeFrameForScreen(images, arrow, request, 1.0), plain);

  const QImage screen = ComposeFrameForScreen(images, arrow, request, 2.0);
  EXPECT_EQ(screen.size(), QSize(800, 800));
  EXPECT_DOUBLE_EQ(screen.devicePixelRatio(), 2.0);
  EXPECT_EQ(screen.deviceIndependentSize(), QSizeF(400, 400));
  FrameRequest doubled = request;
  doubled.geometry.squareSize = 100;
  doubled.geometry.boardLeft = 60;
  doubled.geometry.boardTop = 24;
  doubled.heldX = 2 * request.heldX;
  doubled.heldY = 2 * request.heldY;
  QImage expected = ComposeFrame(images, arrow, doubled);
  expected.setDevicePixelRatio(2.0);
  EXPECT_EQ(screen, expected);

  // A fractional ratio: whole device pixels a square, the nearest, and still 400 window pixels.
  const QImage oneAndAHalf = ComposeFrameForScreen(images, arrow, request, 1.5);
  EXPECT_EQ(oneAndAHalf.width(), 8 * 75);
  EXPECT_DOUBLE_EQ(oneAndAHalf.deviceIndependentSize().width(), 400.0);
}

}  // namespace
}  // namespace korvel
