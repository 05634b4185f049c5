#pragma once
// "Your Rating": a small window of the player's results against each level (games, wins, draws,
// losses, the score) beside the level's own rating on the ladder, the player's rating on the
// same scale with its uncertainty, and the next level to try when the last games say so.
#include <QDialog>

#include "play/player_rating.h"

class QLabel;
class QTableWidget;

namespace korvel {

class RatingView : public QDialog {
  Q_OBJECT
 public:
  explicit RatingView(QWidget* parent);

  // Shows `results`; `level` is the level now chosen (for the suggestion).
  void ShowResults(const PlayerResults& results, int level);

  QTableWidget* table() const { return table_; }
  QLabel* summary() const { return summary_; }
  QLabel* advice() const { return advice_; }

 private:
  QTableWidget* table_;
  QLabel* summary_;
  QLabel* advice_;
};

// The levels' ratings on the ladder, bottom to top.
std::vector<int> LadderRatings();
// Whether the ladder's ratings have been measured (a ladder of zeros says nothing).
bool LadderMeasured();
// "312 ± 190 on the ladder's scale (between level 3 and level 4), from 14 games", or why there
// is no estimate yet.
QString RatingSummary(const PlayerResults& results);

}  // namespace korvel
