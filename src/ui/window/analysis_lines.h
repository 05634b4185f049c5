#pragma once
// Several lines in analysis: the panel of the best moves under the move list (shown while the
// computer analyses), the Computer menu's choice of how many, and a line played out on the board
// when one of its moves is clicked, as stepping through a game shows a position: the game's own
// moves stay as they are, and the analysis goes on with the game's position.
#include <QObject>
#include <QString>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "search/search_report.h"

class QAction;
class QMenu;
class QWidget;

namespace korvel {

class BoardView;
class GameController;
class LinesPanel;
class MoveColumn;

class AnalysisLines : public QObject {
  Q_OBJECT
 public:
  // Puts the panel under what `column` holds and the menu of line counts at the end of
  // `computerMenu` (when there is one).
  AnalysisLines(QWidget& window, MoveColumn& column, GameController& controller, BoardView& view,
                QMenu* computerMenu);

  LinesPanel* panel() const { return panel_; }
  QMenu* countMenu() const { return countMenu_; }
  // Shows line `line` (of those shown) played out to its move `index`; false when there is no
  // such move. A click on the move does this.
  bool PlayOut(int line, int index);
  // The game's position again on the board.
  void BackToGame();

 Q_SIGNALS:
  // A line for the window's status text.
  void Message(const QString& text);

 private:
  void Follow();  // the panel and the marks as the controller stands
  void TakeReport(const SearchReport& report);
  void ChooseCount(int lines);
  // The line played out to its move `index`, as far as its moves are legal; false when none is.
  bool ShowPlayed(int index);
  void MarkPlayedMove();

  QWidget& window_;
  GameController& controller_;
  BoardView& view_;
  LinesPanel* panel_ = nullptr;
  QMenu* countMenu_ = nullptr;
  std::vector<QAction*> countActions_;
  // The lines shown and the position they start from.
  std::vector<SearchLine> lines_;
  Board root_{};
  // The line played out on the board, as it was when its move was clicked, and how far.
  std::vector<Move> playedLine_;
  int playedNumber_ = -1;
  int playedIndex_ = -1;
};

}  // namespace korvel
