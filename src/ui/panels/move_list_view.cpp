/*
 * Lays the moves out in slots, two to a row, and turns a click on a move into plyClicked. When
 * White moves first, slot 0 stays empty; MoveOfCell and itemOfMove convert in opposite directions
 * and must agree on that shift. ShowGame refills the table only for changed moves or a changed
 * first side, and otherwise just moves the highlight. Since such a change clears the marks,
 * SetMarks has to come after ShowGame.
 */
#include "ui/panels/move_list_view.h"

#include <QHeaderView>

#include "game_records/pdn_move_text.h"

namespace korvel {

MoveListView::MoveListView(QWidget* parent) : QTableWidget(0, 3, parent) {
  setObjectName("moveList");
  setAccessibleName("Moves");
  setHorizontalHeaderLabels({"", "Red", "White"});
  verticalHeader()->hide();
  // The numbers column is as wide as the longest number a game can reach ("1024."): sizing it to
  // its contents measures only the rows in view, which elides "1..." in a list not yet shown.
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("1024.")) + 2 * fontMetrics().averageCharWidth());
  horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFocusPolicy(Qt::NoFocus);  // the arrow keys belong to the board window
  setMinimumWidth(180);
  connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
    // The numbers column and the empty cells give -1 and send nothing.
    const int move = MoveOfCell(row, column);
    if (move >= 0) Q_EMIT plyClicked(move + 1);
  });
}

// With Red first, row 3 column 2 is move 3 * 2 + 1 = 7. With White first, row 0 column 2 is move
// 0, and column 1 comes out as -1, no move.
int MoveListView::MoveOfCell(int row, int column) const {
  if (column < 1) return -1;
  const int move = row * 2 + (column - 1) - (whiteFirst_ ? 1 : 0);
  return move >= 0 && move < moveCount_ ? move : -1;
}

QTableWidgetItem* MoveListView::itemOfMove(int move) const {
  if (move < 0 || move >= moveCount_) return nullptr;
  // With White first, move 4 is in slot 5: row 2, column 2.
  const int slot = move + (whiteFirst_ ? 1 : 0);
  return item(slot / 2, 1 + slot % 2);
}

void MoveListView::ShowGame(const GameRecord& game) {
  std::vector<QString> texts;
  // The limit is tested before the move is read, so a full record without a closing kNoMove is not
  // read past its end.
  for (int i = 0; i < kMaxGameMoves && game.moves[i] != kNoMove; ++i)
    texts.push_back(QString::fromStdString(PdnMoveText(game.moves[i])));
  const bool whiteFirst = game.startPosition.sideToMove == kWhite;
  // A changed game drops the marks of the old one; stepping through the same game keeps them.
  if (texts != texts_ || whiteFirst != whiteFirst_) {
    texts_ = std::move(texts);
    whiteFirst_ = whiteFirst;
    moveCount_ = static_cast<int>(texts_.size());
    mistakes_.clear();
    notes_.clear();
    Refill();
  }
  // A ply beyond the list highlights the last move. Ply 0 asks for move -1, gets no item and
  // scrolls to the top.
  shownPly_ = std::max(0, std::min(game.currentPly, moveCount_));
  clearSelection();
  if (QTableWidgetItem* shown = itemOfMove(shownPly_ - 1)) {
    shown->setSelected(true);
    scrollToItem(shown);
  } else {
    scrollToTop();
  }
}

void MoveListView::SetMarks(const std::vector<bool>& mistakes, const std::vector<QString>& notes) {
  mistakes_ = mistakes;
  notes_ = notes;
  Refill();
  if (QTableWidgetItem* shown = itemOfMove(shownPly_ - 1)) shown->setSelected(true);
}

void MoveListView::Refill() {
  // Rounded up to whole rows: 4 moves with White first take 5 slots and so 3 rows, the last cell
  // empty.
  const int slots = moveCount_ + (whiteFirst_ ? 1 : 0);
  setRowCount((slots + 1) / 2);
  for (int row = 0; row < rowCount(); ++row) {
    auto* number = new QTableWidgetItem(QString::number(row + 1) + (row == 0 && whiteFirst_ ? "..." : "."));
    number->setFlags(Qt::ItemIsEnabled);
    setItem(row, 0, number);
    for (int column = 1; column <= 2; ++column) {
      const int move = MoveOfCell(row, column);
      auto* cell = new QTableWidgetItem;
      if (move < 0) {
        cell->setFlags(Qt::NoItemFlags);
      } else {
        // The marks may be shorter than the game, or empty, so the index is checked first.
        const bool mistake = move < static_cast<int>(mistakes_.size()) && mistakes_[move];
        cell->setText(texts_[move] + (mistake ? "?" : ""));
        if (move < static_cast<int>(notes_.size())) cell->setToolTip(notes_[move]);
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      }
      setItem(row, column, cell);
    }
  }
}

}  // namespace korvel
