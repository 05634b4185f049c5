// The human's moves: a click on a piece and then on its landing square, one landing square at a
// time for a multiple jump, or a drag; and in set-up mode, clicks that edit the position.
#include <QApplication>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "search/engine.h"
#include "ui/checkers_window.h"

namespace korvel {

namespace {

// Rows where a newly placed piece is a king: White's second row and Black's seventh, so a man
// is never placed one step from crowning without having a move.
constexpr Bitboard kWhiteKingRow = 0x000000F0u;
constexpr Bitboard kBlackKingRow = 0x0F000000u;

int JumpDirectionCode(int from, int to) {
  switch (to - from) {
    case -9:
      return 2;
    case -7:
      return 3;
    case 7:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void CheckersWindow::SelectCell(int cell) {
  selectedSquare = cell;
  if (cell != kNoCell) Redraw();  // the frame shows the selection at once
}

void CheckersWindow::OnSquareClick(int cell, int button) {
  if (setupMode) {
    SetupClick(cell, button);
    return;
  }
  if (button != 0) return;
  if (hintSquare != kNoCell) {
    hintSquare = kNoCell;
    Redraw();
  }
  const Board& board = engine_.board;
  const int bit = BitOfCell(cell);
  if (bit == kLightCell) return;
  const Bitboard square = 1u << bit;
  if (board.pieces[board.sideToMove] & square) {
    if (partialJumps == 0) {
      MoveList moves;
      GenerateMoves(board, moves);
      bool movable = false;
      for (int i = 0; i < moves.count; ++i) movable |= MoveFrom(moves.moves[i]) == bit;
      if (!movable) {
        // A piece that cannot move (another must jump): marked, nothing selected.
        selectedSquare = kNoCell;
        hintSquare = cell;
        Redraw();
      } else {
        SelectCell(cell);
      }
    } else if (cell != selectedSquare) {
      hintSquare = cell;  // the jumping piece must finish its jump
      Redraw();
    }
    return;
  }
  if (!(board.empty & square) || selectedSquare == kNoCell) return;
  if (analysisMode) {
    // Only a real landing square interrupts the analysis.
    MoveList moves;
    GenerateMoves(board, moves);
    bool landing = false;
    for (int i = 0; i < moves.count; ++i)
      landing |= MoveFrom(moves.moves[i]) == BitOfCell(selectedSquare) && MoveTo(moves.moves[i]) == bit;
    if (!landing || !StopThinking()) return;
  }
  const int result = TryMove(selectedSquare, cell);
  if (result == kJumpStepMade) {
    selectedSquare = cell;
    UpdateStatus();
    Redraw();
  } else if (result == kMoveMade) {
    selectedSquare = kNoCell;
    UpdateStatus();
    Redraw();
    CheckGameEnd();
    if (engine_.computerSide.load() == engine_.board.sideToMove) Go();
    StartAnalysisIfOn();
  }
}

int CheckersWindow::TryMove(int fromCell, int toCell) {
  Board& board = engine_.board;
  MoveList moves;
  GenerateMoves(board, moves);
  const int from = BitOfCell(fromCell), to = BitOfCell(toCell);
  Move found = kNoMove;
  for (int i = 0; i < moves.count && found == kNoMove; ++i)
    if (MoveFrom(moves.moves[i]) == from && MoveTo(moves.moves[i]) == to) found = moves.moves[i];
  if (found == kNoMove) return 0;
  GameRecord& game = engine_.game;
  if (partialJumps > 0) {
    // The move being entered is the record's last: this jump extends its path.
    const int k = partialJumps;
    if (game.currentPly > 0 && game.currentPly <= kMaxGameMoves) {
      Move& recorded = game.moves[game.currentPly - 1];
      const int shift = 2 * k + 13;
      recorded &= (shift >= 32 ? ~0u : ((1u << shift) - 1));
      recorded |= static_cast<Move>(JumpDirectionCode(from, to)) << shift;
      recorded = (recorded & ~(15u << 10)) | (static_cast<Move>(k + 1) << 10);
    }
  } else {
    if (game.currentPly >= 0 && game.currentPly < kKeyHistorySize)
      engine_.keyHistory[game.currentPly] = board.hashKey;
    AppendMove(game, found);
  }
  if (((found >> 11) & 7) == 0) {
    ApplyMove(board, found);
    partialJumps = 0;
    return kMoveMade;
  }
  ApplyJumpStep(board, from, to, PieceCodeAt(board, from), board.sideToMove);
  ++partialJumps;
  return kJumpStepMade;
}

void CheckersWindow::OnDrop(int /*from*/, int to) {
  if (to != kNoCell) {
    const std::vector<int> route = drag_.dropPath;
    for (const int cell : route) {
      OnSquareClick(cell, 0);
      if (selectedSquare != cell) break;  // the move is complete (or was refused)
    }
  } else if (drag_.ambiguousCell != kNoCell) {
    ShowMessageText(
        "More than one jump path ends on that square :\ndrag the piece over each square it lands on.");
  }
}

void CheckersWindow::BeginDrag(int cell, int x, int y) {
  BoardWindow::BeginDrag(cell, x, y);
  drag_.Begin(cell, CellCentre(cell));
}

void CheckersWindow::OnDragMove() {
  dropTarget = drag_.Follow({pointerX - dragOffsetX, pointerY - dragOffsetY}, engine_.board, geometry);
}

std::vector<int> CheckersWindow::DragPathCells() const {
  return std::vector<int>(drag_.path + 1, drag_.path + std::max(1, drag_.pathLength));
}

void CheckersWindow::SetupClick(int cell, int button) {
  const int bit = BitOfCell(cell);
  if (bit == kLightCell) return;
  Board& board = engine_.board;
  const Bitboard square = 1u << bit;
  if (clickModifiers & Qt::ShiftModifier) {
    board.pieces[0] &= ~square;
    board.pieces[1] &= ~square;
    board.kings &= ~square;
  } else if (clickModifiers & Qt::AltModifier) {
    board.sideToMove = (board.pieces[kBlack] & square) ? kBlack : kWhite;
    RecomputeDerived(board);
    UpdateStatus();
    return;
  } else {
    const int colour = button == 0 ? kBlack : kWhite;
    const bool own = board.pieces[colour] & square, king = board.kings & square;
    if (own && !king) {
      board.kings |= square;
    } else if (own && king) {
      board.pieces[colour] &= ~square;
      board.kings &= ~square;
    } else {
      board.pieces[1 - colour] &= ~square;
      board.pieces[colour] |= square;
      const Bitboard kingRow = colour == kWhite ? kWhiteKingRow : kBlackKingRow;
      if (kingRow & square)
        board.kings |= square;
      else
        board.kings &= ~square;
    }
  }
  // Kept consistent while editing, so the status and a copied position are right at once.
  RecomputeDerived(board);
  UpdateStatus();
  Redraw();
}

}  // namespace korvel
