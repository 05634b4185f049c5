/*
 * Puts the player's record beside the ladder and words the rating that follows from it.
 * ShowResults rebuilds the rows from the ladder, then fills the summary through RatingSummary and
 * the advice through SuggestedLevel. The free functions LadderRatings and LadderMeasured feed
 * both, so the summary and the advice rest on the same ratings. The window keeps no copy of the
 * results and must be given them again after a change.
 */
#include "ui/window/rating_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "play/levels.h"
#include "ui/window/check_menu.h"

namespace korvel {

// Index 0 holds the first level of the ladder, so level n is at n - 1; the place in RatingSummary
// depends on this.
std::vector<int> LadderRatings() {
  std::vector<int> ratings;
  for (const Level& level : Ladder()) ratings.push_back(level.rating);
  return ratings;
}

bool LadderMeasured() {
  // Level 1 is left out because it is the zero of the scale: its 0 does not tell whether anything
  // was measured.
  for (const Level& level : Ladder())
    if (level.number > 1 && (level.rating != 0 || level.ratingError != 0)) return true;
  return false;
}

// The checks go from the least to the most that is known: no games, then an unmeasured ladder, and
// only then an estimate. Passing LadderMeasured also means the ladder is not empty, which front()
// and back() below need.
QString RatingSummary(const PlayerResults& results) {
  const int games = results.Games();
  if (games == 0) return "No rated games yet: finish a game against a level (New Game) to get a rating.";
  if (!LadderMeasured())
    return QString(
               "%1 rated games. No rating yet: the levels' own ratings have not been measured (korvel-tool "
               "ladder).")
        .arg(games);
  const std::vector<int> ratings = LadderRatings();
  const RatingEstimate estimate = EstimateRating(results, ratings);
  // Where the estimate falls on the ladder, in words.
  QString place;
  if (estimate.rating < ratings.front()) {
    place = "below level 1";
  } else if (estimate.rating >= ratings.back()) {
    place = QString("at level %1 or above").arg(LevelCount());
  } else {
    // Each step includes its lower end and leaves out its upper one. With ratings 0, 150 and 300,
    // an estimate of 150 fails at i = 0 and matches at i = 1: between level 2 and level 3.
    for (int i = 0; i + 1 < static_cast<int>(ratings.size()); ++i)
      if (estimate.rating >= ratings[i] && estimate.rating < ratings[i + 1]) {
        place = QString("between level %1 and level %2").arg(i + 1).arg(i + 2);
        break;
      }
  }
  return QString("Your rating: %1 \u00b1 %2 on the ladder's scale (%3), from %4 rated game%5.")
      .arg(static_cast<int>(std::lround(estimate.rating)))
      .arg(static_cast<int>(std::lround(2 * estimate.deviation)))
      .arg(place)
      .arg(games)
      .arg(games == 1 ? "" : "s");
}

RatingView::RatingView(QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)), summary_(new QLabel(this)), advice_(new QLabel(this)) {
  setObjectName("ratingView");
  setWindowTitle("Your Rating");
  table_->setObjectName("ratingTable");
  summary_->setObjectName("ratingSummary");
  advice_->setObjectName("ratingAdvice");
  table_->setColumnCount(7);
  table_->setHorizontalHeaderLabels({"Level", "Level's rating", "Games", "Wins", "Draws", "Losses", "Score"});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  // The whole table in view: nine levels, seven columns.
  table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // With the scroll bars off, the table has to take its size from its contents, or rows could be
  // out of reach.
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setFocusPolicy(Qt::NoFocus);
  summary_->setWordWrap(true);
  advice_->setWordWrap(true);
  QFont bold = summary_->font();
  bold.setBold(true);
  summary_->setFont(bold);
  auto* note = new QLabel(
      "Finished games against a level count (a game given up counts as a loss; a game left for another, "
      "loaded, set up or with the computer's side or level changed does not). The scale is the ladder's own, "
      "level 1 at 0; the \u00b1 is about 95%.",
      this);
  note->setObjectName("ratingNote");
  note->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(advice_);
  layout->addWidget(table_, 1);
  layout->addWidget(note);
}

// May be called again while the window is open: the row count is set anew and every cell is
// replaced.
void RatingView::ShowResults(const PlayerResults& results, int level) {
  const std::span<const Level> ladder = Ladder();
  table_->setRowCount(static_cast<int>(ladder.size()));
  for (int row = 0; row < static_cast<int>(ladder.size()); ++row) {
    const Level& entry = ladder[row];
    // The record may hold fewer levels than the ladder, or none at all; a missing one is shown as
    // zeros.
    const LevelScore score =
        row < static_cast<int>(results.levels.size()) ? results.levels[row] : LevelScore{};
    const QString text = LevelItemText(entry);
    // The menu's text is "3  Learner  (+150 ± 40)": the name and the rating go in their columns.
    const int open = text.lastIndexOf("  (");
    // open + 3 skips the two spaces and the bracket, and chopped(1) takes off the closing one,
    // leaving "+150 ± 40". Without a bracket the cell stays empty. The score counts a draw as half
    // a win: 3 wins, 2 draws and 1 loss give 4 of 6, shown as 67%; no games show "-" and avoid a
    // division by zero.
    const QString cells[] = {
        QString("%1 %2").arg(entry.number).arg(entry.name),
        open >= 0 ? text.mid(open + 3).chopped(1) : QString(),
        QString::number(score.Games()),
        QString::number(score.wins),
        QString::number(score.draws),
        QString::number(score.losses),
        score.Games() == 0
            ? QString("-")
            : QString("%1%").arg(100.0 * (score.wins + 0.5 * score.draws) / score.Games(), 0, 'f', 0),
    };
    for (int column = 0; column < 7; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The row of the level now chosen stands out in bold.
      if (entry.number == level) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
      }
      // The table owns the item and deletes the one it replaces, so refilling does not leak.
      table_->setItem(row, column, item);
    }
  }
  summary_->setText(RatingSummary(results));
  adjustSize();
  // A result of 0 or less means there is no level to suggest, and the advice then just names the
  // current one.
  const int next = SuggestedLevel(results, LadderRatings(), level, LadderMeasured());
  advice_->setText(next > 0 ? QString("A convincing run at level %1: try level %2, %3 (Computer > Level).")
                                  .arg(level)
                                  .arg(next)
                                  .arg(LevelAt(next).name)
                            : QString("Playing level %1, %2.").arg(level).arg(LevelAt(level).name));
}

}  // namespace korvel
