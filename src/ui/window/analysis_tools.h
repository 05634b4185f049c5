#pragma once
// The window's two long jobs and what they leave on screen: Analyse Game (every position of the
// game searched through the search service on the engine's thread, each move's evaluation and
// comment written into the record, mistakes marked in the move list, the evaluation graph under
// it) and Build 6-piece Database (the distance-to-win files built into the user's data folder).
// Both run in a BackgroundJob with a progress bar and Cancel; the GUI thread never waits on them.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "game_records/game_analysis.h"
#include "ui/jobs/background_job.h"

class QLabel;
class QWidget;

namespace korvel {

class EvalGraph;
class GameController;
class MoveColumn;
class SearchLink;
struct WindowServices;

class AnalysisTools : public QObject {
  Q_OBJECT
 public:
  // Puts the evaluation graph under the move list of `column`; it is hidden while the game has no
  // evaluation. The jobs' dialogs belong to `window`; Analyse Game searches through `searches`,
  // the engine's search service that the game being played uses too.
  // The database build asks first through the services' confirmBox.
  AnalysisTools(QWidget& window, MoveColumn& column, GameController& controller, SearchLink& searches,
                const WindowServices& services);
  // Stops a job still running and waits for it: it must not outlive the search service.
  ~AnalysisTools() override;

  // Game > Analyse Game. The window waits (window-modal, painting) while the job runs.
  void AnalyseGame();
  // Computer > Build 6-piece Database, after a confirmation. The window stays free meanwhile.
  void BuildDatabase();

  EvalGraph* graph() const { return graph_; }
  QWidget* graphPanel() const { return panel_; }
  // The running jobs (null when none runs), for the tests.
  BackgroundJob* analysisJob() const { return analysisJob_; }
  BackgroundJob* databaseJob() const { return databaseJob_; }

  // Score units a move may lose against the best one before the analysis marks it.
  int mistakeThreshold = kDefaultMistakeThreshold;
  // What the database command builds; tests build a small one into a folder of their own.
  int databasePieces = 6;
  QString databaseFolder;  // empty: the user's data folder

 Q_SIGNALS:
  // A line for the window's status text.
  void Message(const QString& text);

 private:
  // The graph and the move list's marks from the record's evaluations and comments.
  void FollowGame();

  QWidget& window_;
  MoveColumn& column_;
  GameController& controller_;
  SearchLink& searches_;
  const WindowServices& services_;
  QWidget* panel_ = nullptr;
  QLabel* caption_ = nullptr;
  EvalGraph* graph_ = nullptr;
  QPointer<BackgroundJob> analysisJob_;
  QPointer<BackgroundJob> databaseJob_;
};

}  // namespace korvel
