#pragma once
// The window program on a real (virtual) X server, driven as a person drives it: clicks and keys
// through xdotool, the screen read back from screenshots and the program's status file. The
// fixture every real-window test starts from.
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

namespace korvel::testing {

// A picture of the window once its board is painted (the first screenshots may come before the
// first paint). Empty when none shows the board within the time.
inline QImage WaitForBoard(const VirtualDisplay& display, const std::string& window, const std::string& path,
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
  explicit RealProgram(const VirtualDisplay& display, const TempFolder& folder)
      : statusFile((folder.path() / "status.txt").string()),
        program({KORVEL_BIN},
                {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb", "KORVEL_STATUS_FILE=" + statusFile,
                 "XDG_CONFIG_HOME=" + folder.path().string()},
                folder.path().string()) {}
  std::string Status() const { return ReadWholeFile(statusFile); }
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

inline std::pair<int, int> CellPoint(const FoundBoard& board, int cell, int dx, int dy) {
  return {board.left + (cell % 8) * board.squareSize + dx, board.top + (cell / 8) * board.squareSize + dy};
}

// The cell of a square on the unflipped board.
inline int CellOf(int square) {
  const int bit = (square - 1) ^ 3;
  const int row = 7 - bit / 4, column = 2 * (bit % 4) + (row % 2 == 0 ? 1 : 0);
  return row * 8 + column;
}

// What the centre of a cell shows.
inline Looks CellLooks(const QImage& shot, const FoundBoard& board, int cell) {
  const auto [x, y] = CellPoint(board, cell, board.squareSize / 2, board.squareSize / 2);
  return Classify(shot.pixel(x, y));
}

inline Looks SquareLooks(const QImage& shot, const FoundBoard& board, int square) {
  return CellLooks(shot, board, CellOf(square));
}

// How many of the cells `cells` (from the top-left) show `looks`.
inline int CountLooks(const QImage& shot, const FoundBoard& board, Looks looks, int cells = 64) {
  int count = 0;
  for (int cell = 0; cell < cells; ++cell) count += CellLooks(shot, board, cell) == looks;
  return count;
}

// The highlighted cell of the move list: the block of the selection colour right of the board.
inline std::optional<QRect> FindHighlight(const QImage& shot, const FoundBoard& board) {
  QRect box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = board.left + 8 * board.squareSize; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      if (qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) > 90 && qGreen(p) < 190) box |= QRect(x, y, 1, 1);
    }
  if (box.width() < 20 || box.height() < 8) return std::nullopt;
  return box;
}

inline bool WaitForFile(const std::filesystem::path& path, int seconds) {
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

  // Waits up to `seconds` for the window titled `title` (a message box, a question), keeps its
  // picture as KORVEL_ARTEFACTS/<shotName> and answers it with `keys`; false when none came or it
  // stayed.
  bool AnswerBox(const std::string& title, const std::string& keys, const std::string& shotName,
                 int seconds = 20) const {
    const std::string box = display_.FindWindow("^" + title + "$", seconds);
    if (box.empty()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QDir().mkpath(KORVEL_ARTEFACTS);
    display_.Screenshot(box, Artefact(shotName));
    display_.Run("xdotool windowfocus --sync " + box + " key --delay 200 " + keys);
    return testing::WaitUntil([&] { return display_.FindWindow("^" + title + "$", 1).empty(); }, 10);
  }

  // A picture of the program's open popup (a menu): its one visible window besides the main one.
  QImage PopupShot(const std::string& name) const {
    const std::string windows = display_.Run("xdotool search --onlyvisible --classname korvel");
    std::size_t at = 0;
    while (at < windows.size()) {
      const std::size_t end = windows.find('\n', at);
      const std::string id = windows.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (!id.empty() && id != window_) return display_.Screenshot(id, Artefact(name));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return QImage();
  }

  // Game > New Game by its key, and Start in the New Game dialog with what it offers (the colour
  // the player has, the level and the clock chosen last). Keeps a picture of the dialog as
  // KORVEL_ARTEFACTS/<shotName> when one is named. False when no dialog came.
  bool NewGameAsOffered(const std::string& shotName = "") const {
    Keys("ctrl+n");
    const std::string dialog = display_.FindWindow("^New Game$", 20);
    if (dialog.empty()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!shotName.empty()) display_.Screenshot(dialog, Artefact(shotName));
    display_.Run("xdotool windowfocus --sync " + dialog + " key Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return true;
  }

  VirtualDisplay display_;
  TempFolder folder_;
  std::optional<RealProgram> real_;
  std::string window_;
  QImage start_;
  FoundBoard board_{};
};

}  // namespace korvel::testing
