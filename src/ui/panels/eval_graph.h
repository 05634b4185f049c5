#pragma once
// The evaluation across a game, under the move list: one point per ply (the position after that
// many moves) from Red's point of view, Red's advantage above the middle line and White's
// below, the shown ply marked; a click asks to show the ply under the pointer.
#include <QWidget>
#include <vector>

namespace korvel {

class EvalGraph : public QWidget {
  Q_OBJECT
 public:
  // Beyond this the graph is cut: a decisive score and a large advantage look the same.
  static constexpr int kRange = 400;
  static constexpr int kNone = -9999;  // a ply without an evaluation

  explicit EvalGraph(QWidget* parent = nullptr);

  // evaluations[p]: the position after p moves, Red's (Black's) point of view; kNone for none.
  void SetEvaluations(std::vector<int> evaluations);
  void SetShownPly(int ply);
  const std::vector<int>& evaluations() const { return evaluations_; }
  int shownPly() const { return shownPly_; }

  // Geometry shared by painting, clicking and the tests.
  int XOfPly(int ply) const;
  int YOfEval(int evaluation) const;
  int PlyAt(int x) const;  // the nearest ply, -1 when there is none

  QSize sizeHint() const override { return {320, 110}; }
  QSize minimumSizeHint() const override { return {120, 60}; }

 Q_SIGNALS:
  void plyClicked(int ply);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int LastPly() const { return static_cast<int>(evaluations_.size()) - 1; }
  std::vector<int> evaluations_;
  int shownPly_ = 0;
};

}  // namespace korvel
