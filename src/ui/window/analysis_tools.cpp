/*
 * Runs the game analysis and the endgame database build as background jobs, and shows the
 * evaluations kept in the game record as a graph, a caption and marks in the move list.
 * PositionChanged leads to FollowGame, which rebuilds those views from the record alone.
 * AnalyseGame pauses analysis mode, shares one run object between the job and the search link, and
 * leaves writing to the record to the finished handler. BuildDatabase checks folder, disk space
 * and consent first. The QPointer to each job is the sign that it is running, and clears itself
 * when the job is deleted.
 */
#include "ui/window/analysis_tools.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "game_records/game_analysis.h"
#include "platform/user_data_folder.h"
#include "ui/game/game_controller.h"
#include "ui/game/search_link.h"
#include "ui/jobs/background_job.h"
#include "ui/jobs/database_build_job.h"
#include "ui/jobs/game_analysis_job.h"
#include "ui/panels/eval_graph.h"
#include "ui/panels/move_column.h"
#include "ui/panels/move_list_view.h"
#include "ui/window/window_services.h"

namespace korvel {

namespace {

// The evaluation after each ply of the record (none before the first move: the record keeps an
// evaluation per move), and per move whether its comment marks a mistake, with the comment as the
// note.
struct RecordMarks {
  // One entry longer than the two lists below: index 0 stands for the start position, so
  // evaluations[p] belongs to ply p while mistakes[i] and notes[i] belong to move i. Two moves
  // give three evaluations and two marks.
  std::vector<int> evaluations;
  std::vector<bool> mistakes;
  std::vector<QString> notes;
  bool anyEvaluation = false;
  int mistakeCount = 0;
};

// Reads up to the first kNoMove and pays no heed to the shown ply, so stepping back through the
// game leaves the graph and the mistake count whole.
RecordMarks MarksOf(const GameRecord& record) {
  RecordMarks marks;
  marks.evaluations.push_back(EvalGraph::kNone);
  for (int i = 0; i < kMaxGameMoves && record.moves[i] != kNoMove; ++i) {
    const bool known = record.moveEvals[i] != kNoEval;
    marks.anyEvaluation |= known;
    marks.evaluations.push_back(known ? record.moveEvals[i] : EvalGraph::kNone);
    // moveComments may be shorter than the moves; a missing comment counts as empty, which keeps
    // the lists in step with the move index.
    const std::string comment = i < static_cast<int>(record.moveComments.size()) ? record.moveComments[i] : "";
    const bool mistake = CommentMarksMistake(comment);
    marks.mistakeCount += mistake ? 1 : 0;
    marks.mistakes.push_back(mistake);
    marks.notes.push_back(QString::fromStdString(comment));
  }
  return marks;
}

constexpr const char* kBusyAnalysing = "The computer is thinking; let it move (or Move Now) and analyse the game then.";

}  // namespace

AnalysisTools::AnalysisTools(QWidget& window, MoveColumn& column, GameController& controller, SearchLink& searches,
                             const WindowServices& services)
    : QObject(&window),
      window_(window),
      column_(column),
      controller_(controller),
      searches_(searches),
      services_(services) {
  setObjectName("AnalysisTools");
  panel_ = new QWidget;
  panel_->setObjectName("EvalPanel");
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(2);
  caption_ = new QLabel(panel_);
  caption_->setObjectName("EvalCaption");
  caption_->setWordWrap(true);
  QPalette light = caption_->palette();
  light.setColor(QPalette::WindowText, QColor(235, 235, 235));
  caption_->setPalette(light);
  graph_ = new EvalGraph(panel_);
  graph_->setMinimumHeight(90);
  layout->addWidget(caption_);
  layout->addWidget(graph_);
  column_.Append(panel_);
  panel_->hide();

  // A click on the graph goes to its ply as a click on the move list does.
  connect(graph_, &EvalGraph::plyClicked, &column_, &MoveColumn::plyClicked);
  // Qt calls slots in the order they were connected, and the window creates this object after its
  // own connection that refills the move list; the marks are therefore set on the refilled list.
  connect(&controller_, &GameController::PositionChanged, this, [this] { FollowGame(); });
  FollowGame();
}

AnalysisTools::~AnalysisTools() {
  delete analysisJob_;
  delete databaseJob_;
}

void AnalysisTools::FollowGame() {
  const RecordMarks marks = MarksOf(controller_.game());
  panel_->setVisible(marks.anyEvaluation);
  if (!marks.anyEvaluation) return;
  graph_->SetEvaluations(marks.evaluations);
  graph_->SetShownPly(controller_.ply());
  caption_->setText(QString("Evaluation: Red ahead above the line\nMistakes marked ? in the list: %1").arg(marks.mistakeCount));
  MoveListView* list = column_.moveList();
  list->SetMarks(marks.mistakes, marks.notes);
}

void AnalysisTools::AnalyseGame() {
  if (analysisJob_) return;
  GameController& game = controller_;
  QString refusal;
  if (!game.EngineReady())
    refusal = "The engine is still starting; try again in a moment.";
  else if (game.SetupMode())
    refusal = "Finish the set-up (GO) before analysing the game.";
  else if (game.Thinking())
    refusal = kBusyAnalysing;
  else if (game.TableBusy())
    refusal = "The hash table is being re-sized; try again in a moment.";
  else if (game.RecordedMoves() == 0)
    refusal = "The game has no moves to analyse.";
  if (!refusal.isEmpty()) {
    Q_EMIT Message(refusal);
    return;
  }
  // The analysis mode's endless search would hold the engine: it pauses for the job. A hint still
  // being searched is dropped.
  const bool wasAnalysing = game.Analysing();
  // wasAnalysing has to be read before this call; afterwards the finished handler could not tell
  // whether to switch analysis mode back on.
  game.SetAnalysis(false);
  game.StopSearch();

  GameAnalysisLimits limits;
  limits.search.depth = game.DepthLimit();
  limits.search.seconds = game.TimeLimit();
  limits.search.threads = game.Threads();
  limits.mistakeThreshold = mistakeThreshold;
  // The lambdas below hold the run through the shared pointer, so it stays valid for answers,
  // Cancel and the finished handler after this method has returned.
  auto run = std::make_shared<GameAnalysisRun>(searches_.service(), [link = &searches_] { return link->NewId(); },
                                               game.game(), limits);
  auto* job = new BackgroundJob(&window_, "Analyse Game", run->Body());
  job->setObjectName("analysisJob");
  // The service's answers come from the link on this thread; the job's thread waits for them.
  connect(&searches_, &SearchLink::Answered, job, [run](const SearchAnswer& answer) { run->TakeAnswer(answer); });
  job->OnCancel([run] { run->Cancel(); });
  job->setWindowModality(Qt::WindowModal);
  analysisJob_ = job;
  Q_EMIT Message("Analysing the game; Cancel in the progress window stops it and keeps the game as it was.");
  // Deletion waits for the event loop because this handler runs inside the job's own signal. A job
  // that did not complete never reaches AnnotateMoves, since completed is tested first; only a
  // refused write replaces the job's message. Analysis mode comes back in every outcome if it was
  // on before.
  connect(job, &BackgroundJob::finished, this, [this, job, run, wasAnalysing](bool completed, bool, const QString& message) {
    job->deleteLater();
    if (completed && !controller_.AnnotateMoves(*run->found().game, run->found().moves)) {
      Q_EMIT Message("The game changed during the analysis; nothing was written.");
    } else {
      Q_EMIT Message(message);
    }
    if (wasAnalysing) controller_.SetAnalysis(true);
  });
  // Started last, with the handlers connected and analysisJob_ set, so that no early answer or
  // finish is missed.
  job->Start();
}

// A second call brings the running job's dialog forward instead of starting another build beside
// it.
void AnalysisTools::BuildDatabase() {
  if (databaseJob_) {
    databaseJob_->raise();
    databaseJob_->activateWindow();
    return;
  }
  const std::string folder = databaseFolder.isEmpty() ? UserDtwFolder() : databaseFolder.toStdString();
  if (folder.empty()) {
    Q_EMIT Message("There is no data folder to build into: neither XDG_DATA_HOME nor HOME is set.");
    return;
  }
  const std::uint64_t needed = DatabaseBytesToWrite(databasePieces, folder);
  // The nearest folder that exists tells the free space of the disk the files go to.
  std::filesystem::path existing(folder);
  // With only /data present, /data/a/b is shortened twice and the space of /data is measured. A
  // relative path can shrink to nothing, and then the current folder is asked.
  std::error_code error;
  while (!existing.empty() && !std::filesystem::exists(existing, error)) existing = existing.parent_path();
  const std::filesystem::space_info space = std::filesystem::space(existing.empty() ? "." : existing, error);
  const double megabytes = static_cast<double>(needed) / (1 << 20);
  // If the space cannot be read, error is set and the build goes on without this check.
  if (!error && space.available < needed) {
    Q_EMIT Message(QString("The database needs %1 MB more on the disk of %2; only %3 MB are free.")
                                .arg(megabytes, 0, 'f', 0)
                                .arg(QString::fromStdString(folder))
                                .arg(static_cast<double>(space.available) / (1 << 20), 0, 'f', 0));
    return;
  }
  const QString where = QString::fromStdString(folder);
  // With nothing left to write there is no question, and the job starts at once.
  if (needed > 0 &&
      !services_.confirmBox(&window_, "Build 6-piece Database", QString("Build the %1-piece endgame database into %2?\n\nIt writes %3 MB of files "
                                    "and, for all 6 pieces, takes about 5 minutes on two cores and 660 MB of "
                                    "memory. You can go on playing meanwhile; Cancel keeps the files finished "
                                    "so far, and building again goes on from them.")
                                .arg(databasePieces)
                                .arg(where)
                                .arg(megabytes, 0, 'f', 0)))
    return;
  auto* job = new BackgroundJob(&window_, "Build 6-piece Database", DatabaseBuildJob(databasePieces, databaseFolder));
  job->setObjectName("databaseJob");
  databaseJob_ = job;
  connect(job, &BackgroundJob::finished, this, [this, job](bool, bool, const QString& message) {
    job->deleteLater();
    Q_EMIT Message(message);
  });
  job->Start();
}

}  // namespace korvel
