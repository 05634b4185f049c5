/*
 * Connects the analysis reports of the controller with the panel of lines and with the board view.
 * A report replaces the lines and their root position together; a click copies one line, which is
 * then replayed from that root and shown on the view without changing the controller's game. That
 * copy lets stepping go on while newer reports arrive. A new game position or the end of the
 * analysis drops both the lines and the line played out.
 */
#include "ui/window/analysis_lines.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/pdn_move_text.h"
#include "search/search_request.h"
#include "ui/board/board_view.h"
#include "ui/game/game_controller.h"
#include "ui/panels/lines_panel.h"
#include "ui/panels/lines_view.h"
#include "ui/panels/move_column.h"

namespace korvel {
namespace {

// Legal means an exact match with one of the generated moves, so a move left over from another
// position is normally turned down here.
bool IsLegal(const Board& board, Move move) {
  MoveList moves;
  GenerateMoves(board, moves);
  return std::find(moves.moves, moves.moves + moves.count, move) != moves.moves + moves.count;
}

}  // namespace

AnalysisLines::AnalysisLines(QWidget& window, MoveColumn& column, GameController& controller, BoardView& view,
                             QMenu* computerMenu)
    : QObject(&window), window_(window), controller_(controller), view_(view) {
  setObjectName("AnalysisLines");
  panel_ = new LinesPanel;
  column.Append(panel_);
  panel_->hide();

  if (computerMenu) {
    computerMenu->addSeparator();
    countMenu_ = computerMenu->addMenu("Analysis &Lines");
    countMenu_->setObjectName("AnalysisLinesMenu");
    auto* group = new QActionGroup(countMenu_);
    group->setObjectName("AnalysisLinesGroup");
    group->setExclusive(true);
    // The actions are stored in order, so entry i stands for i + 1 lines; Follow relies on this
    // when it sets the marks.
    for (int lines = 1; lines <= kMaxSearchLines; ++lines) {
      QAction* action = countMenu_->addAction(lines == 1 ? QString("&1 line (the best move)")
                                                         : QString("&%1 lines").arg(lines));
      action->setObjectName(QString("AnalysisLines%1Action").arg(lines));
      action->setCheckable(true);
      group->addAction(action);
      // Listens to triggered, which Qt does not emit for setChecked, so the marks set by Follow do
      // not come back as a choice. The count is captured by value, giving each action its own.
      connect(action, &QAction::triggered, this, [this, lines] { ChooseCount(lines); });
      countActions_.push_back(action);
    }
  }

  connect(panel_, &LinesPanel::CountChosen, this, [this](int lines) { ChooseCount(lines); });
  connect(panel_, &LinesPanel::MoveChosen, this, [this](int line, int index) { PlayOut(line, index); });
  // A step past either end needs no check here, because ShowPlayed refuses an index outside the
  // line and leaves the display as it is.
  connect(panel_, &LinesPanel::StepChosen, this, [this](int delta) {
    if (playedNumber_ >= 0) ShowPlayed(playedIndex_ + delta);
  });
  connect(panel_, &LinesPanel::BackToGame, this, [this] { BackToGame(); });
  // The view has ended the display itself, so only the state kept here and the panel are reset.
  connect(&view_, &BoardView::PlayedOutEnded, this, [this] {
    playedLine_.clear();
    playedNumber_ = playedIndex_ = -1;
    panel_->ShowPlayedOut(-1, -1, 0, QString());
  });
  connect(&controller_, &GameController::Reported, this, [this](const SearchReport& report) { TakeReport(report); });
  // Another position on the board: the lines were the old one's.
  connect(&controller_, &GameController::PositionChanged, this, [this] {
    BackToGame();
    lines_.clear();
    panel_->SetLines(lines_);
  });
  connect(&controller_, &GameController::StateChanged, this, [this] { Follow(); });
  // Brings the panel and the menu marks into their first state, before any signal has come.
  Follow();
}

// Safe to repeat: it reads the controller afresh and clears the lines only if there are some.
// Without a Computer menu the list of actions is empty and the last loop does nothing.
void AnalysisLines::Follow() {
  const bool analysing = controller_.Analysing();
  if (!analysing && view_.PlayingOut()) BackToGame();
  if (!analysing && !lines_.empty()) {
    lines_.clear();
    panel_->SetLines(lines_);
  }
  panel_->setVisible(analysing);
  panel_->ShowCount(controller_.AnalysisLines());
  const int chosen = controller_.AnalysisLines();
  for (int i = 0; i < static_cast<int>(countActions_.size()); ++i) countActions_[i]->setChecked(i + 1 == chosen);
}

// The count is read back from the controller for the marks and the message, so they show what it
// holds and not what was asked for.
void AnalysisLines::ChooseCount(int lines) {
  controller_.SetAnalysisLines(lines);
  Follow();
  if (!controller_.Analysing())
    Q_EMIT Message(QString("The analysis will show %1 line%2: Computer > Analyze (A) starts it.\n")
                       .arg(controller_.AnalysisLines())
                       .arg(controller_.AnalysisLines() == 1 ? "" : "s"));
}

void AnalysisLines::TakeReport(const SearchReport& report) {
  if (!controller_.Analysing() || controller_.SetupMode()) return;
  // Root and lines must change together, since the moves are replayed from this position when one
  // is clicked.
  root_ = controller_.board();
  lines_ = report.lines;
  panel_->SetLines(lines_);
  MarkPlayedMove();
}

void AnalysisLines::MarkPlayedMove() {
  if (playedNumber_ < 0) return;
  // The move played out stays marked while its line still begins with the moves played out.
  const bool same = playedNumber_ < static_cast<int>(lines_.size()) &&
                    lines_[playedNumber_].pv.size() > static_cast<std::size_t>(playedIndex_) &&
                    std::equal(playedLine_.begin(), playedLine_.begin() + playedIndex_ + 1,
                               lines_[playedNumber_].pv.begin());
  panel_->view()->SetMarked(same ? playedNumber_ : -1, playedIndex_);
}

bool AnalysisLines::PlayOut(int line, int index) {
  if (line < 0 || line >= static_cast<int>(lines_.size())) return false;
  // ShowPlayed works on the members, so they are set before the call and put back if it refuses.
  // playedIndex_ needs no saving, as it changes only once the whole replay has succeeded.
  const std::vector<Move> before = playedLine_;
  const int number = playedNumber_;
  // The line as it is now; the arrows then step along it even when the analysis moves on.
  playedLine_ = lines_[line].pv;
  playedNumber_ = line;
  if (ShowPlayed(index)) return true;
  playedLine_ = before;
  playedNumber_ = number;
  return false;
}

bool AnalysisLines::ShowPlayed(int index) {
  if (index < 0 || index >= static_cast<int>(playedLine_.size())) return false;
  // Replays from the root each time, so stepping back needs no undo. One illegal move on the way
  // gives false before the view, the panel or the index has been touched.
  Board position = root_;
  for (int i = 0; i <= index; ++i) {
    if (!IsLegal(position, playedLine_[i])) return false;  // a variation of another position
    ApplyMove(position, playedLine_[i]);
  }
  playedIndex_ = index;
  view_.ShowPlayedOut(position, playedLine_[index]);
  const QString where = QString("Line %1 played out to %2 (move %3 of %4). The game is kept: a click on the "
                                "board or Back to the game shows it again.")
                            .arg(playedNumber_ + 1)
                            .arg(QString::fromStdString(PdnMoveText(playedLine_[index])))
                            .arg(index + 1)
                            .arg(playedLine_.size());
  panel_->ShowPlayedOut(playedNumber_, index, static_cast<int>(playedLine_.size()), where);
  MarkPlayedMove();
  return true;
}

void AnalysisLines::BackToGame() {
  if (view_.PlayingOut()) view_.EndPlayedOut();
  playedLine_.clear();
  // -1 is the mark for nothing played out, which the step handler and MarkPlayedMove test before
  // they use the line.
  playedNumber_ = playedIndex_ = -1;
  panel_->ShowPlayedOut(-1, -1, 0, QString());
}

}  // namespace korvel
