// The computer's move slides across the board. Frames are composed on the engine thread under
// the drawing lock and handed to the GUI thread to show; the engine thread never waits for it.
#include <thread>

#include "board/apply_move.h"
#include "platform/clock.h"
#include "ui/checkers_window.h"

namespace korvel {

bool CheckersWindow::AnimateSegment(const Board& board, int from, int to, float seconds) {
  const BoardGeometry geometry = Snapshot().geometry;
  const PixelPoint start = korvel::CellCentre(geometry, CellOfBit(from));
  const PixelPoint end = korvel::CellCentre(geometry, CellOfBit(to));
  const auto began = Clock::now();
  for (;;) {
    const double c = std::min(1.0, MillisecondsSince(began) / 1000.0 / seconds);
    const double e = c * c * (3 - 2 * c);  // starts and stops smoothly
    const int x = start.x + static_cast<int>(e * (end.x - start.x));
    const int y = start.y + static_cast<int>(e * (end.y - start.y));
    PostFrame(RenderBoard(board, CellOfBit(from), x, y));
    if (c >= 1 || stopRequested) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !stopRequested;
}

void CheckersWindow::AnimateMove(const Board& board, Move move) {
  const float seconds = Snapshot().animationSeconds;
  if (seconds <= 0) return;
  Board copy = board;
  int from = MoveFrom(move), to = MoveTo(move);
  const int code = PieceCodeAt(copy, from);
  const int side = copy.sideToMove;
  if (!AnimateSegment(copy, from, to, seconds)) return;
  if (!IsCapture(move)) return;
  // A jumped piece leaves the board as soon as it has been jumped.
  ApplyJumpStep(copy, from, to, code, side);
  for (int k = 1; k < MoveJumps(move); ++k) {
    from = to;
    to = from + kJumpOffset[PathDirection(move, k)];
    if (!AnimateSegment(copy, from, to, seconds)) return;
    ApplyJumpStep(copy, from, to, code, side);
  }
}

}  // namespace korvel
