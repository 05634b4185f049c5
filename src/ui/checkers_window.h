#pragma once
// The checkers window: the board window with the pictures and their drawing, the checkers move
// input, the clipboard formats and the evaluation display.
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "game_records/game_record.h"
#include "ui/board_frame.h"
#include "ui/board_images.h"
#include "ui/board_window.h"
#include "ui/drag_track.h"

namespace korvel {

struct SearchThreadState;

// TryMove's answers besides 0 (no such move).
constexpr int kMoveMade = 1;
constexpr int kJumpStepMade = 2000;

// The one message that says why the clipboard text could not be pasted as a game.
std::string PasteFailureMessage(const std::string& text, bool readOk, const GameRecord& scratch);

class CheckersWindow : public BoardWindow {
  Q_OBJECT
 public:
  explicit CheckersWindow(Engine& engine);
  ~CheckersWindow() override;

  bool Create() override;
  void OnCommand(int id) override;
  QString FileFilter() const override;
  bool LoadImages() override;
  void ClearSelection() override;
  void AddMenuItems(CheckMenu& menu) override;
  QImage RenderBoard(const Board& board, int heldCell, int hx, int hy) override;

  // Move input.
  void OnSquareClick(int cell, int button) override;
  void OnDrop(int from, int to) override;
  void BeginDrag(int cell, int x, int y) override;
  void OnDragMove() override;
  void SelectCell(int cell);
  int TryMove(int fromCell, int toCell);
  void SetupClick(int cell, int button);
  std::vector<int> DragPathCells() const;
  const DragTrack& drag() const { return drag_; }

  // Animation (on the engine thread).
  void AnimateMove(const Board& board, Move move) override;

  // Clipboard.
  void CopyPosition() override;
  void CopyTranscript() override;
  void PastePosition() override;
  void PasteTranscript() override;
  void PasteGame() override;
  void PutClipboardText(const std::string& text);
  bool GetClipboardText(int maxLength, std::string& text);

  void ShowEval(const Board& board) override;

  BoardImages& images() { return images_; }
  int partialJumps = 0;  // jumps of a multiple jump entered so far

 protected:
  bool AnimateSegment(const Board& board, int from, int to, float seconds);
  // Reads `text` as a game into the window's record from a fresh start and shows its end.
  void LoadGameText(const std::string& text);

  BoardImages images_;
  ArrowCache arrow_;  // used under the images' lock
  DragTrack drag_;
  std::unique_ptr<SearchThreadState> evalState_;  // Show Eval's own buffers, apart from the search's
};

}  // namespace korvel
