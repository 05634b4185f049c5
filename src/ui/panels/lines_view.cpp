/*
 * Draws the lines from a list of text pieces, each with its rectangle, which LayOut works out for
 * a given width. SetLines and resizing go through FitHeight, which stores the pieces for the
 * present width; painting, MoveRect and the mouse read those stored pieces, so a click lands on
 * what is drawn. heightForWidth runs the same layout for a width being tried and keeps only the
 * height. Marking a move changes colours alone, so SetMarked repaints without a new layout.
 */
#include "ui/panels/lines_view.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "board/move_text.h"
#include "ui/panels/status_text.h"

namespace korvel {
namespace {

constexpr int kMargin = 2;
constexpr int kMoveIndent = 14;  // the moves under their heading
constexpr int kMovePadding = 3;  // each side of a move, inside its mark
constexpr int kLineGap = 5;
const QColor kText(235, 235, 235);
const QColor kDim(170, 170, 170);
const QColor kMove(160, 205, 255);
const QColor kMark(70, 110, 170);

// Only a positive score needs its sign added: 15 gives "+15", 0 gives "0" and -15 gives "-15".
QString RedScoreText(int redScore) {
  return redScore > 0 ? QString("+%1").arg(redScore) : QString::number(redScore);
}

}  // namespace

LinesView::LinesView(QWidget* parent) : QWidget(parent) {
  setObjectName("AnalysisLinesView");
  setAccessibleName("Best lines");
  // Without tracking, move events come only while a button is held, and the cursor would not
  // change over a move.
  setMouseTracking(true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void LinesView::SetLines(const std::vector<SearchLine>& lines) {
  lines_ = lines;
  // A mark on a line the new report does not have is dropped; another mark stays at its line and
  // move number.
  if (markedLine_ >= static_cast<int>(lines_.size())) markedLine_ = markedMove_ = -1;
  FitHeight();
  QString description;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) description += LineText(i) + "\n";
  setAccessibleDescription(description.trimmed());
  updateGeometry();
  update();
}

void LinesView::SetMarked(int line, int index) {
  markedLine_ = line;
  markedMove_ = line < 0 ? -1 : index;
  update();
}

// Gives the whole variation, also the moves past kShownMoves that are not drawn; SetLines uses it
// for the accessible description.
QString LinesView::LineText(int line) const {
  if (line < 0 || line >= static_cast<int>(lines_.size())) return QString();
  const SearchLine& shown = lines_[line];
  const int red = -shown.score;  // reports are from White's point of view; Red is Black
  QString text = QString("%1. %2 %3, depth %4:")
                     .arg(line + 1)
                     .arg(RedScoreText(red))
                     .arg(QString::fromStdString(EvalMeaning(red)))
                     .arg(shown.depth);
  for (const Move move : shown.pv) text += " " + QString::fromStdString(MoveText(move));
  return text;
}

// Each line is a heading, then its moves on rows below, both wrapping within the width. With rows
// of 20 pixels, one line with one row of each starts at y 2, goes to 22 for the moves and to 47
// after the gap; the height is 47 - 5 + 2 = 44.
std::vector<LinesView::Piece> LinesView::LayOut(int width, int* heightOut) const {
  std::vector<Piece> pieces;
  QFont boldFont = font();
  boldFont.setBold(true);
  const QFontMetrics plain(font()), bold(boldFont);
  const int rowHeight = std::max(plain.height(), bold.height()) + 2;
  const int space = plain.horizontalAdvance(' ');
  int y = kMargin;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    const SearchLine& shown = lines_[i];
    const int red = -shown.score;
    int x = kMargin, left = kMargin;
    const auto place = [&](const QString& text, int move, bool strong, bool dim, int padding) {
      const int w = (strong ? bold : plain).horizontalAdvance(text) + 2 * padding;
      // The first piece of a row stays there even when it is wider than the view, since wrapping
      // it would only leave an empty row. A wrapped row starts at left, which is the margin for
      // the heading and the indent for the moves.
      if (x > left && x + w > width - kMargin) {
        x = left;
        y += rowHeight;
      }
      Piece piece;
      piece.rect = QRect(x, y, w, rowHeight);
      piece.text = text;
      piece.line = i;
      piece.move = move;
      piece.bold = strong;
      piece.dim = dim;
      pieces.push_back(piece);
      // Padded pieces carry their own space inside the mark, so one pixel between them is enough.
      x += w + (padding > 0 ? 1 : space);
    };
    place(QString("%1.").arg(i + 1), -1, true, false, 0);
    place(RedScoreText(red), -1, true, false, 0);
    place(QString::fromStdString(EvalMeaning(red)), -1, false, false, 0);
    place(QString("depth %1").arg(shown.depth), -1, false, true, 0);
    // The moves on rows of their own under the heading.
    x = left = kMoveIndent;
    y += rowHeight;
    const int shownMoves = std::min(static_cast<int>(shown.pv.size()), kShownMoves);
    for (int m = 0; m < shownMoves; ++m)
      place(QString::fromStdString(MoveText(shown.pv[m])), m, m == 0, false, kMovePadding);
    // A variation of 12 moves shows 8 and then the dots; one of exactly 8 has no dots. Their move
    // of -1 keeps them from being clicked.
    if (static_cast<int>(shown.pv.size()) > shownMoves) place("...", -1, false, true, 0);
    y += rowHeight + kLineGap;
  }
  if (heightOut) *heightOut = lines_.empty() ? 0 : y - kLineGap + kMargin;
  return pieces;
}

int LinesView::heightForWidth(int width) const {
  int taken = 0;
  LayOut(width, &taken);
  return taken;
}

QSize LinesView::sizeHint() const { return {width(), heightForWidth(width())}; }

void LinesView::resizeEvent(QResizeEvent*) { FitHeight(); }

// Must run after a change of lines_ or of the width, or painting and clicks would go by old
// rectangles. The pieces are replaced even when the height stays the same.
void LinesView::FitHeight() {
  int needed = 0;
  pieces_ = LayOut(width(), &needed);
  // Asked of the layout as a minimum: the move list above gives way rather than the lines
  // being cut off.
  if (minimumHeight() != needed) setMinimumHeight(needed);
}

QRect LinesView::MoveRect(int line, int index) const {
  for (const Piece& piece : pieces_)
    if (piece.line == line && piece.move == index) return piece.rect;
  return QRect();
}

// The pointer leads into pieces_ and is good only until FitHeight replaces them. Headings are
// passed over.
const LinesView::Piece* LinesView::PieceAt(QPoint point) const {
  for (const Piece& piece : pieces_)
    if (piece.move >= 0 && piece.rect.contains(point)) return &piece;
  return nullptr;
}

void LinesView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont boldFont = font();
  boldFont.setBold(true);
  for (const Piece& piece : pieces_) {
    // Headings have move -1, so they are ruled out before the comparison with the mark.
    const bool marked = piece.move >= 0 && piece.line == markedLine_ && piece.move == markedMove_;
    if (marked) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(kMark);
      painter.drawRoundedRect(piece.rect.adjusted(0, 1, 0, -1), 3, 3);
    }
    painter.setFont(piece.bold ? boldFont : font());
    // Dim text comes first, then the link colour for an unmarked move; headings and the marked
    // move get the plain light text.
    painter.setPen(piece.dim ? kDim : piece.move >= 0 && !marked ? kMove : kText);
    painter.drawText(piece.rect, Qt::AlignCenter | Qt::TextSingleLine, piece.text);
  }
}

void LinesView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const Piece* piece = PieceAt(event->position().toPoint())) Q_EMIT MoveClicked(piece->line, piece->move);
}

void LinesView::mouseMoveEvent(QMouseEvent* event) {
  setCursor(PieceAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace korvel
