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

// The window program on a real (virtual) X server, driven as a person drives it: clicks and keys
// through xdotool, the screen read back from screenshots and the program's status file.
namespace korvel {
namespace {

using testing::ChildProcess;
using testing::Classify;
using testing::FoundBoard;
using testing::Looks;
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
    return testing::WaitUntil([&] { return done(Status()); }, seconds);
  }
  std::string statusFile;
  ChildProcess program;
};

std::pair<int, int> CellPoint(const FoundBoard& board, int cell, int dx, int dy) {
  return {board.left + (cell % 8) * board.squareSize + dx, board.top + (cell / 8) * board.squareSize + dy};
}

// The cell of a square on the unflipped board.
int CellOf(int square) {
  const int bit = (square - 1) ^ 3;
  const int row = 7 - bit / 4, column = 2 * (bit % 4) + (row % 2 == 0 ? 1 : 0);
  return row * 8 + column;
}

// What the centre of a cell shows.
Looks CellLooks(const QImage& shot, const FoundBoard& board, int cell) {
  const auto [x, y] = CellPoint(board, cell, board.squareSize / 2, board.squareSize / 2);
  return Classify(shot.pixel(x, y));
}

Looks SquareLooks(const QImage& shot, const FoundBoard& board, int square) {
  return CellLooks(shot, board, CellOf(square));
}

// How many of the cells `cells` (from the top-left) show `looks`.
int CountLooks(const QImage& shot, const FoundBoard& board, Looks looks, int cells = 64) {
  int count = 0;
  for (int cell = 0; cell < cells; ++cell) count += CellLooks(shot, board, cell) == looks;
  return count;
}

// The highlighted cell of the move list: the block of the selection colour right of the board.
std::optional<QRect> FindHighlight(const QImage& shot, const FoundBoard& board) {
  QRect box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = board.left + 8 * board.squareSize; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      if (qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) > 90 && qGreen(p) < 190) box |= QRect(x, y, 1, 1);
    }
  if (box.width() < 20 || box.height() < 8) return std::nullopt;
  return box;
}

bool WaitForFile(const std::filesystem::path& path, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return std::filesystem::exists(path);
}

// Every test starts the program in a folder of its own on a display of its own, waits for its
// window, its painted board and its engine, and then drives it.
class RealWindow : public ::testing::Test {
 protected:
  // Starts the program (again, after an earlier one ended) and keeps the first picture of its
  // board, also as KORVEL_ARTEFACTS/<shotName>.
  void Start(const std::string& shotName) {
    ASSERT_FALSE(display_.display().empty()) << "Xvfb did not start";
    std::filesystem::remove(folder_.path() / "status.txt");  // an earlier start's status is not this one's
    real_.reset();
    real_.emplace(display_, folder_);
    ASSERT_TRUE(real_->program.Started());
    window_ = display_.FindWindow("^Korvel Checkers 2.4 avx2$", 60);
    ASSERT_FALSE(window_.empty()) << "the window was not mapped";
    QDir().mkpath(KORVEL_ARTEFACTS);
    start_ = WaitForBoard(display_, window_, Artefact(shotName), 30);
    ASSERT_FALSE(start_.isNull()) << "no screenshot showed the board";
    const auto found = testing::FindBoard(start_);
    ASSERT_TRUE(found.has_value());
    board_ = *found;
    ASSERT_TRUE(real_->WaitForStatus(
        [](const std::string& s) { return s.find("Neural Nets") != std::string::npos; }, 60));
  }

  static std::string Artefact(const std::string& name) { return std::string(KORVEL_ARTEFACTS) + "/" + name; }
  QImage Shot(const std::string& name) const { return display_.Screenshot(window_, Artefact(name)); }

  void Click(int x, int y) const {
    display_.Run("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
                 " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void ClickSquare(int square) const {
    const auto [x, y] = CellPoint(board_, CellOf(square), board_.squareSize / 2, board_.squareSize / 2);
    Click(x, y);
  }

  // Keys as a person types them: to the window that has the focus (X ignores keys sent to a
  // window directly), so the pointer goes over the window and the window takes the focus first.
  void Keys(const std::string& keys) const {
    display_.Run("xdotool mousemove --window " + window_ + " 10 40 windowfocus --sync " + window_ +
                 " key --delay 200 " + keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // Types a path into the dialog titled `title` (the name field has the focus) and presses Return.
  bool TypePathInto(const std::string& title, const std::string& path) const {
    const std::string dialog = display_.FindWindow("^" + title + "$", 20);
    if (dialog.empty()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    display_.Run("xdotool windowfocus --sync " + dialog + " type --delay 20 '" + path + "'");
    display_.Run("xdotool windowfocus --sync " + dialog + " key Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return true;
  }

  VirtualDisplay display_;
  korvel::testing::TempFolder folder_;
  std::optional<RealProgram> real_;
  std::string window_;
  QImage start_;
  FoundBoard board_{};
};

TEST_F(RealWindow, OpensOnAnXServerAndShowsTheStartPosition) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_start.png"));
  EXPECT_EQ(board_.squareSize, 64);
  for (int cell = 0; cell < 64; ++cell)
    EXPECT_EQ(CellLooks(start_, board_, cell), testing::StartPositionLooks(cell)) << cell;
  EXPECT_TRUE(real_->program.Running());
}

TEST_F(RealWindow, TwoClicksPlayAMoveAndTheComputerReplies) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_before.png"));
  // Red plays 11-15: a click on the piece, a click on the square.
  ClickSquare(11);
  ClickSquare(15);
  // Wait for the computer's reply: a White man leaves its home rows' pattern.
  QImage shot;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool replied = false;
  while (!replied && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    shot = Shot("real_window_after_reply.png");
    replied = !shot.isNull() && CountLooks(shot, board_, Looks::WhitePiece, 24) == 11;
  }
  ASSERT_TRUE(replied) << "no reply on the screen";
  // Past the end of the piece's slide.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  shot = Shot("real_window_after_reply.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(SquareLooks(shot, board_, 11), Looks::DarkSquare);
  EXPECT_EQ(SquareLooks(shot, board_, 15), Looks::RedPiece);
  EXPECT_EQ(CountLooks(shot, board_, Looks::RedPiece), 12);
  EXPECT_EQ(CountLooks(shot, board_, Looks::WhitePiece), 12);
  const std::string status = real_->Status();
  EXPECT_EQ(status.rfind("Red: 12   White: 12", 0), 0u) << status;
  EXPECT_NE(status.find("Eval: "), std::string::npos) << status;
  EXPECT_NE(status.find("Move: "), std::string::npos) << status;
}

TEST_F(RealWindow, TheLastMoveIsMarkedTheTurnSaidAndAClickInTheMoveListShowsThatPly) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_move_list.png"));
  EXPECT_EQ(real_->Turn(), "Your move; You play Red");
  // The corner of a dark square as drawn without a mark (square 1's piece leaves it free).
  const int corner = 3;
  const auto [plainX, plainY] = CellPoint(board_, CellOf(1), corner, corner);
  const QRgb plain = start_.pixel(plainX, plainY);
  ClickSquare(11);
  ClickSquare(15);
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.find("\nTurn: Your move") != std::string::npos; }, 30))
      << real_->Status();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the reply's slide
  QImage shot = Shot("real_window_move_list.png");
  ASSERT_FALSE(shot.isNull());
  // The computer's reply: the White home square it left and the square it went to are tinted.
  int tinted = 0, whiteLeft = -1;
  for (int cell = 0; cell < 64; ++cell) {
    if (((cell / 8 + cell % 8) & 1) == 0) continue;
    const auto [x, y] = CellPoint(board_, cell, corner, corner);
    if (qRed(shot.pixel(x, y)) > qRed(plain) + 30) ++tinted;
    if (cell < 24 && CellLooks(shot, board_, cell) != Looks::WhitePiece) whiteLeft = cell;
  }
  EXPECT_EQ(tinted, 2);
  ASSERT_GE(whiteLeft, 0);
  {
    const auto [x, y] = CellPoint(board_, whiteLeft, corner, corner);
    EXPECT_GT(qRed(shot.pixel(x, y)), qRed(plain) + 30);
  }
  // The list highlights White's reply; a click on Red's move beside it shows the position after it.
  const auto highlight = FindHighlight(shot, board_);
  ASSERT_TRUE(highlight.has_value()) << "no highlighted move in the list";
  Click(highlight->left() - highlight->width() / 2, highlight->center().y());
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) { return s.find("\nTurn: White to move") != std::string::npos; }, 10))
      << real_->Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  shot = Shot("real_window_move_list_clicked.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(CountLooks(shot, board_, Looks::WhitePiece, 24), 12);
  EXPECT_EQ(SquareLooks(shot, board_, 15), Looks::RedPiece);
  for (const int square : {11, 15}) {
    const auto [x, y] = CellPoint(board_, CellOf(square), corner, corner);
    EXPECT_GT(qRed(shot.pixel(x, y)), qRed(plain) + 30) << square;
  }
  const auto moved = FindHighlight(shot, board_);
  ASSERT_TRUE(moved.has_value());
  EXPECT_LT(moved->left(), highlight->left());
}

TEST_F(RealWindow, AHintShowsItsArrowAndPlaysNothing) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_hint.png"));
  Keys("ctrl+h");
  ASSERT_TRUE(real_->WaitForStatus([](const std::string& s) { return s.rfind("Hint: ", 0) == 0; }, 30))
      << real_->Status();
  // Nothing is played, also not a while later.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(real_->Turn(), "Your move; You play Red");
  const QImage shot = Shot("real_window_hint.png");
  ASSERT_FALSE(shot.isNull());
  int changed = 0;
  for (int cell = 0; cell < 64; ++cell) {
    const Looks looks = CellLooks(shot, board_, cell);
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
  const std::string status = real_->Status();
  EXPECT_NE(status.find("nothing is played"), std::string::npos) << status;
}

TEST_F(RealWindow, SettingsAreRememberedAcrossTwoStarts) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_settings_1.png"));
  // Options > Flip Board, then Options > Square Numbers, by the keyboard as a person might.
  Keys("alt+o Return");
  Keys("alt+o n");
  display_.Run("xdotool windowsize " + window_ + " 1000 760");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Keys("ctrl+q");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (real_->program.Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_FALSE(real_->program.Running()) << "Ctrl+Q did not end the program";
  const std::string stored = korvel::testing::ReadWholeFile(folder_.path() / "korvel" / "korvel.ini");
  EXPECT_NE(stored.find("flipped=true"), std::string::npos) << stored;
  EXPECT_NE(stored.find("squareNumbers=true"), std::string::npos) << stored;

  ASSERT_NO_FATAL_FAILURE(Start("real_window_settings_2.png"));
  // Flipped: Red's pieces at the top.
  for (int cell = 0; cell < 64; ++cell)
    EXPECT_EQ(CellLooks(start_, board_, cell), testing::StartPositionLooks(63 - cell)) << cell;
  // Square numbers: light text in the top-left corner of an empty dark square.
  const int empty = 3 * 8;  // row 3, column 0: dark and empty at the start either way up
  int light = 0;
  for (int y = 0; y < board_.squareSize / 4; ++y)
    for (int x = 0; x < board_.squareSize / 3; ++x) {
      const auto [px, py] = CellPoint(board_, empty, x, y);
      const QRgb p = start_.pixel(px, py);
      light += qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 200;
    }
  EXPECT_GT(light, 5);
  const std::string geometry = display_.Run("xdotool getwindowgeometry " + window_);
  EXPECT_NE(geometry.find("1000x760"), std::string::npos) << geometry;
}

// Game files through the Qt file dialogs typed into, and the chooser of a file's games.
TEST_F(RealWindow, SaveThenLoadAFileOfSeveralGamesThroughTheChooser) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_files_start.png"));
  ClickSquare(11);
  ClickSquare(15);
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) {
        return s.find("Move: ") != std::string::npos && s.find("\nTurn: Your move") != std::string::npos;
      },
      30))
      << real_->Status();

  // Save under a name without extension: the file gets ".pdn".
  Keys("ctrl+s");
  ASSERT_TRUE(TypePathInto("Save Game", (folder_.path() / "first").string())) << "no save dialog";
  ASSERT_TRUE(WaitForFile(folder_.path() / "first.pdn", 10));
  const std::string saved = korvel::testing::ReadWholeFile(folder_.path() / "first.pdn");
  EXPECT_NE(saved.find("[Result \"*\"]\r\n1. 11-15 "), std::string::npos) << saved;

  // A file of three games: the chooser lists them, Down and Return load the second.
  const auto club = folder_.path() / "club.pdn";
  std::ofstream(club) << "[Event \"Club\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n[Result \"1-0\"]\n1. 11-15 23-19 1-0\n\n"
                         "[Event \"Club\"]\n[Black \"Bob\"]\n[White \"Ann\"]\n1. 9-14 22-18 2. 5-9 *\n\n"
                         "[Event \"Open\"]\n[Black \"Cy\"]\n[White \"Di\"]\n1. 10-15 0-1\n";
  Keys("ctrl+o");
  ASSERT_TRUE(TypePathInto("Load Game", club.string())) << "no open dialog";
  const std::string chooser = display_.FindWindow("^Choose a Game$", 20);
  ASSERT_FALSE(chooser.empty()) << "no chooser";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const QImage list = display_.Screenshot(chooser, Artefact("real_window_game_chooser.png"));
  ASSERT_FALSE(list.isNull());
  display_.Run("xdotool windowfocus --sync " + chooser + " key --delay 200 Down Return");
  // Game 2 ends with White to move, which the computer plays: it waits for GO.
  ASSERT_TRUE(real_->WaitForStatus(
      [](const std::string& s) {
        return s.find("\nTurn: White to move; The computer's side: GO (G) lets it move") != std::string::npos;
      },
      20))
      << real_->Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const QImage shot = Shot("real_window_files_loaded.png");
  ASSERT_FALSE(shot.isNull());
  // Square 5 is empty (tinted as the last move's from-square).
  EXPECT_NE(SquareLooks(shot, board_, 5), Looks::RedPiece);
  EXPECT_NE(SquareLooks(shot, board_, 5), Looks::WhitePiece);
  EXPECT_EQ(SquareLooks(shot, board_, 9), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, board_, 14), Looks::RedPiece);
  EXPECT_EQ(SquareLooks(shot, board_, 22), Looks::DarkSquare);
  EXPECT_EQ(SquareLooks(shot, board_, 18), Looks::WhitePiece);
  EXPECT_EQ(SquareLooks(shot, board_, 15), Looks::DarkSquare);  // the saved game's move is gone
  // Both files are the Game menu's recent games, newest first.
  const std::string store = korvel::testing::ReadWholeFile(folder_.path() / "korvel" / "korvel.ini");
  const std::size_t clubAt = store.find("club.pdn"), firstAt = store.find("first.pdn");
  EXPECT_TRUE(clubAt != std::string::npos && firstAt != std::string::npos && clubAt < firstAt) << store;
}

TEST_F(RealWindow, AFileWithAnImpossiblePositionIsRefusedAndTheBoardStays) {
  ASSERT_NO_FATAL_FAILURE(Start("real_window_refused_start.png"));
  const auto path = folder_.path() / "thirteen.pdn";
  std::ofstream(path) << "[Event \"x\"]\n[FEN \"B:W21:B1,2,3,4,5,6,7,8,9,10,11,12,13.\"]\n1. 13-17 *\n";
  Keys("ctrl+o");
  ASSERT_TRUE(TypePathInto("Load Game", path.string())) << "no open dialog";
  const std::string message = "Couldn't load " + path.string() +
                              ": game 1, line 2: the FEN tag holds no possible position (Black has 13 pieces, more "
                              "than 12)";
  ASSERT_TRUE(real_->WaitForStatus([&](const std::string& s) { return s.rfind(message, 0) == 0; }, 20))
      << real_->Status();
  const QImage shot = Shot("real_window_refused.png");
  ASSERT_FALSE(shot.isNull());
  for (int cell = 0; cell < 64; ++cell)
    EXPECT_EQ(CellLooks(shot, board_, cell), testing::StartPositionLooks(cell)) << cell;
  EXPECT_EQ(real_->Turn(), "Your move; You play Red");
}

}  // namespace
}  // namespace korvel
