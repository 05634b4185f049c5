#pragma once
// The game's moves beside the board: numbered PDN moves two to a row (Red, then White; a game
// in which White moves first starts with "1..." and an empty Red cell), the move that led to the
// shown position highlighted, and a click on a move asking to show the position after it.
#include <QTableWidget>
#include <vector>

#include "game_records/game_record.h"

namespace korvel {

class MoveListView : public QTableWidget {
  Q_OBJECT
 public:
  explicit MoveListView(QWidget* parent = nullptr);

  // Lists every recorded move of `game` (also those after its current ply, which stepping back
  // keeps) and highlights move currentPly (none at ply 0).
  void ShowGame(const GameRecord& game);
  // Marks moves: a "?" after the move and `notes[i]` as its tool tip (for an analysed game).
  // Entries past the game's moves are ignored; empty vectors clear the marks.
  void SetMarks(const std::vector<bool>& mistakes, const std::vector<QString>& notes);

  int moveCount() const { return moveCount_; }
  int shownPly() const { return shownPly_; }
  // The cell of the i-th move (0-based), for the window and its tests.
  QTableWidgetItem* itemOfMove(int move) const;

 Q_SIGNALS:
  // The number of moves up to and including the clicked one.
  void plyClicked(int ply);

 private:
  void Refill();
  int MoveOfCell(int row, int column) const;

  std::vector<QString> texts_;
  std::vector<bool> mistakes_;
  std::vector<QString> notes_;
  bool whiteFirst_ = false;
  int moveCount_ = 0;
  int shownPly_ = 0;
};

}  // namespace korvel
