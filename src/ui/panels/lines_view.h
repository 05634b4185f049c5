#pragma once
// The analysis's best moves, one line each and best first: the line's number, its score from
// Red's point of view in figures and in words (as the status text says it), the depth it comes
// from, and its variation, each move of which can be clicked. Painted on the column's dark
// background; the moves wrap within the width.
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "search/search_report.h"

namespace korvel {

class LinesView : public QWidget {
  Q_OBJECT
 public:
  // Moves of a variation shown at most (two rows): deeper they mean little, and five lines must
  // fit beside a board of 64-pixel squares.
  static constexpr int kShownMoves = 8;

  explicit LinesView(QWidget* parent = nullptr);

  // The lines of a report, scores from White's point of view as reports have them.
  void SetLines(const std::vector<SearchLine>& lines);
  const std::vector<SearchLine>& Lines() const { return lines_; }
  // The move shown on the board (marked), or line -1 for none.
  void SetMarked(int line, int index);

  // Where move `index` of line `line` is drawn; empty when it is not shown.
  QRect MoveRect(int line, int index) const;
  // A line as words: "2. +15 Red slightly better, depth 14: 11-15 22-17 ...".
  QString LineText(int line) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 Q_SIGNALS:
  void MoveClicked(int line, int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // One piece of text where it is drawn: a line's heading (its number, score and depth) or one
  // of its moves.
  struct Piece {
    QRect rect;
    QString text;
    int line = 0;
    int move = -1;  // -1 for the heading
    bool bold = false;
    bool dim = false;
  };
  // Lays the pieces out for the width the view has and asks for the height they take.
  void FitHeight();
  // The pieces laid out within `width`, and the height they take.
  std::vector<Piece> LayOut(int width, int* heightOut) const;
  const Piece* PieceAt(QPoint point) const;

  std::vector<SearchLine> lines_;
  std::vector<Piece> pieces_;
  int markedLine_ = -1, markedMove_ = -1;
};

}  // namespace korvel
