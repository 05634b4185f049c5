#pragma once
// The window of one opened collection: its games in a table that sorts by any column, a filter
// (player, event, date, result, any text of the game), and the search for the games that reach
// the position on the board, which then lists each with the move it played there. A double click
// (or Open on Board) asks for the game to be put on the board.
#include <QWidget>
#include <memory>

#include "collections/collection.h"
#include "collections/game_filter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace korvel {

class CollectionGamesModel;
class GameController;

class CollectionWindow : public QWidget {
  Q_OBJECT
 public:
  CollectionWindow(std::shared_ptr<const Collection> collection, GameController& controller, QWidget* parent);

  const Collection& collection() const { return *collection_; }
  CollectionGamesModel* model() const { return model_; }
  QTableView* table() const { return table_; }
  QLineEdit* playerEdit() const { return player_; }
  QLineEdit* eventEdit() const { return event_; }
  QLineEdit* dateEdit() const { return date_; }
  QLineEdit* textEdit() const { return text_; }
  QComboBox* resultChoice() const { return result_; }
  QCheckBox* positionBox() const { return position_; }
  QCheckBox* reversedBox() const { return reversed_; }
  QLabel* countLabel() const { return count_; }
  QPushButton* openButton() const { return open_; }

  // Lists the games again with the filter as the fields hold it now (the fields do so by
  // themselves a moment after the last key).
  void ApplyFilter();
  // Asks for the game in `row` of the table to be put on the board.
  void OpenRow(int row);

 Q_SIGNALS:
  // Put game `game` (an index of the collection's list) on the board, at `ply` (-1: its end).
  void gameChosen(std::uint32_t game, int ply);

 private:
  GameFilter FilterOfFields() const;
  void FollowBoard();

  std::shared_ptr<const Collection> collection_;
  GameController& controller_;
  CollectionGamesModel* model_;
  QLineEdit* player_;
  QLineEdit* event_;
  QLineEdit* date_;
  QLineEdit* text_;
  QComboBox* result_;
  QCheckBox* position_;
  QCheckBox* reversed_;
  QTableView* table_;
  QLabel* count_;
  QPushButton* open_;
  QTimer* typing_;
};

}  // namespace korvel
