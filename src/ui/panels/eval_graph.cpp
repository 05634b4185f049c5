/*
 * Draws the evaluations as a filled curve over the plies and turns a left click into the nearest
 * ply. The setters only store their value and schedule a repaint; paintEvent maps plies and
 * evaluations to pixels with XOfPly and YOfEval, and PlyAt is the inverse used for clicks. A click
 * emits plyClicked without moving the marker itself: that takes a SetShownPly call.
 */
#include "ui/panels/eval_graph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace korvel {
namespace {

constexpr int kMargin = 6;
const QColor kRedSide(196, 40, 40);
const QColor kWhiteSide(236, 232, 220);
const QColor kBackground(48, 48, 48);

}  // namespace

EvalGraph::EvalGraph(QWidget* parent) : QWidget(parent) {
  setObjectName("evalGraph");
  setAccessibleName("Evaluation graph");
  setToolTip("The engine's evaluation after each move, from Red's point of view: Red is ahead above "
             "the middle line, White below. Click to go to that move.");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void EvalGraph::SetEvaluations(std::vector<int> evaluations) {
  evaluations_ = std::move(evaluations);
  update();
}

void EvalGraph::SetShownPly(int ply) {
  shownPly_ = ply;
  update();
}

int EvalGraph::XOfPly(int ply) const {
  const int span = width() - 2 * kMargin;
  // At least 1, so a graph with a single entry does not divide by zero.
  const int last = std::max(1, LastPly());
  return kMargin + static_cast<int>(static_cast<long long>(span) * ply / last);
}

int EvalGraph::YOfEval(int evaluation) const {
  const int clamped = std::clamp(evaluation, -kRange, kRange);
  const int half = (height() - 2 * kMargin) / 2;
  // Subtracted because y grows downwards: a positive evaluation lands above the middle.
  return height() / 2 - static_cast<int>(static_cast<long long>(half) * clamped / kRange);
}

int EvalGraph::PlyAt(int x) const {
  if (evaluations_.empty()) return -1;
  const int last = LastPly();
  if (last == 0) return 0;
  const int span = std::max(1, width() - 2 * kMargin);
  // Rounds to the nearest ply by adding half a step before dividing. With a span of 200 and last
  // 50, x = 49 gives (4300 + 200) / 400 = 11, whose own x is 50.
  const int ply = static_cast<int>((static_cast<long long>(x - kMargin) * last * 2 + span) / (2 * span));
  return std::clamp(ply, 0, last);
}

void EvalGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  const int middle = height() / 2;
  if (!evaluations_.empty()) {
    // Filled towards the middle line: red where Red leads, white where White leads. A ply with no
    // evaluation keeps the line at the last known value.
    int known = 0;
    QPolygon line;
    for (int ply = 0; ply <= LastPly(); ++ply) {
      // Until the first known evaluation the curve runs along the middle line, as known starts at
      // 0.
      if (evaluations_[ply] != kNone) known = evaluations_[ply];
      line << QPoint(XOfPly(ply), YOfEval(known));
    }
    QPainterPath area;
    area.moveTo(XOfPly(0), middle);
    for (const QPoint& point : line) area.lineTo(point);
    area.lineTo(XOfPly(LastPly()), middle);
    area.closeSubpath();
    painter.save();
    // The same area is filled twice, clipped first to the upper half and then to the lower, so a
    // curve that crosses the middle changes colour exactly there.
    painter.setClipRect(0, 0, width(), middle);
    painter.fillPath(area, kRedSide);
    painter.setClipRect(0, middle, width(), height() - middle);
    painter.fillPath(area, kWhiteSide);
    painter.restore();
    painter.setPen(QPen(QColor(250, 200, 60), 1));
    painter.drawPolyline(line);
  }
  painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
  painter.drawLine(0, middle, width(), middle);
  if (!evaluations_.empty() && shownPly_ >= 0 && shownPly_ <= LastPly()) {
    painter.setPen(QPen(QColor(80, 160, 255), 2));
    painter.drawLine(XOfPly(shownPly_), 0, XOfPly(shownPly_), height());
  }
}

void EvalGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int ply = PlyAt(event->position().toPoint().x());
  // PlyAt gives -1 when there are no evaluations, and such a click is ignored.
  if (ply >= 0) Q_EMIT plyClicked(ply);
}

}  // namespace korvel
