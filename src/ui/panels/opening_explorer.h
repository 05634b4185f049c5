#pragma once
// The opening explorer beside the move list: for the shown position, the book's moves with their
// values, and the moves the games of the opened collections played there, how often and how they
// scored for the side to move; above them the three-move ballot the game follows, when it follows
// one. A click on a move asks for it to be played.
#include <QWidget>
#include <memory>
#include <vector>

#include "board/move.h"
#include "collections/collection.h"

class QLabel;
class QTreeWidget;

namespace korvel {

class GameController;
struct OpeningBook;

class OpeningExplorer : public QWidget {
  Q_OBJECT
 public:
  OpeningExplorer(GameController& controller, QWidget* parent = nullptr);

  // The book to show (null while the engine starts, or for none).
  void SetBook(const OpeningBook* book);
  // The collections whose games are counted.
  void SetCollections(std::vector<std::shared_ptr<const Collection>> collections);
  // Brings the lists in line with the controller's shown position and game.
  void Follow();

  QLabel* ballotLabel() const { return ballot_; }
  QLabel* gamesLabel() const { return gamesCaption_; }
  QTreeWidget* bookList() const { return book_; }
  QTreeWidget* gamesList() const { return games_; }

 Q_SIGNALS:
  // A click on a move of either list: play it from the shown position.
  void moveChosen(Move move);

 private:
  void FillBook();
  void FillGames();

  GameController& controller_;
  const OpeningBook* bookData_ = nullptr;
  std::vector<std::shared_ptr<const Collection>> collections_;
  QLabel* ballot_;
  QLabel* bookCaption_;
  QTreeWidget* book_;
  QLabel* gamesCaption_;
  QTreeWidget* games_;
};

}  // namespace korvel
