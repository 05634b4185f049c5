// A collection of 100,000 games in the window (offscreen): opened from the Collections menu's
// command to its window listing every game, the job's progress bar in between, once building the
// position index and once reading it back from where it was kept; and the collection window's
// filter and position search as the user meets them, on the GUI thread. The counters say how long
// the GUI thread was kept from answering at most ("stall_ms") and how often the progress bar
// moved ("bar_steps"). The file is made_up_collection.h's (KORVEL_BENCH_COLLECTION's, or made up).
#include "ui/window/collection_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../made_up_collection.h"
#include "search/engine.h"
#include "ui/jobs/background_job.h"
#include "ui/window/checkers_window.h"
#include "ui/window/collection_games_model.h"
#include "ui/window/collection_tools.h"
#include "window_bench.h"

namespace korvel {
namespace {

// No dialog waits and no settings of the user's are read or written.
WindowServices QuietServices() {
  WindowServices services;
  services.errorBox = [](QWidget*, const QString&, const QString&) {};
  services.fileDialog = [](QWidget*, bool, const QString&, const QString&) { return QString(); };
  services.levelDialog = [](QWidget*, int&, float&, bool&) { return false; };
  services.gameChooser = [](QWidget*, const QString&, const std::vector<PdnGameEntry>&) { return -1; };
  services.unsavedPrompt = [](QWidget*, const QString&) { return UnsavedChoice::kDiscard; };
  services.confirmBox = [](QWidget*, const QString&, const QString&) { return false; };
  services.rememberSettings = false;
  return services;
}

// One window for the whole run, its engine started; it goes before the application does.
std::unique_ptr<CheckersWindow> theWindow;

CheckersWindow& Window() {
  if (!theWindow) {
    theWindow = std::make_unique<CheckersWindow>(engine, QuietServices());
    theWindow->Create();
    theWindow->show();
    while (!theWindow->controller().EngineReady())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return *theWindow;
}

using bench::LongestStallMs;

const std::filesystem::path& IndexFolder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korvel-bench-window-index-" + std::to_string(getpid()));
  return folder;
}

// Opens the collection through the window and waits until its window lists the games. Returns
// the longest stall; `steps` counts the progress bar's moves.
double OpenThroughTheWindow(int& steps, bool& opened) {
  CollectionTools& tools = *Window().collectionTools();
  bool done = false;
  opened = false;
  steps = 0;
  const QMetaObject::Connection watch =
      QObject::connect(&tools, &CollectionTools::collectionOpened, [&](bool ok, const QString&) {
        opened = ok;
        done = true;
      });
  bool ordered = false;
  QMetaObject::Connection bar;
  const double stall = LongestStallMs([&] {
    if (!ordered) {
      tools.OpenCollectionFrom(QString::fromStdString(bench::CollectionPath()));
      if (tools.openJob())
        bar = QObject::connect(tools.openJob()->progressBar(), &QProgressBar::valueChanged, [&] { ++steps; });
      ordered = true;
    }
    return done;
  });
  QObject::disconnect(watch);
  QObject::disconnect(bar);
  // The finished job deletes itself later, as the event loop gets back to it; the next opening
  // waits for that.
  while (tools.openJob()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return stall;
}

// Argument 0: the index is built on every opening (kept nowhere); 1: it is read back from the
// folder it was kept in by an opening before the counted ones.
void OpenInTheWindow(benchmark::State& state) {
  const bool kept = state.range(0) == 1;
  CollectionTools& tools = *Window().collectionTools();
  tools.indexFolder = kept ? IndexFolder().string() : "-";
  bench::CollectionPath();  // a made-up file is written before anything is timed
  int steps = 0;
  bool opened = false;
  if (kept) OpenThroughTheWindow(steps, opened);
  double worst = 0;
  std::size_t listed = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    worst = std::max(worst, OpenThroughTheWindow(steps, opened));
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    if (!opened) state.SkipWithError("the collection did not open");
    listed =
        tools.CollectionCount() > 0 ? static_cast<std::size_t>(tools.WindowAt(0)->model()->rowCount()) : 0;
  }
  state.counters["stall_ms"] = worst;
  state.counters["bar_steps"] = steps;
  state.counters["games listed"] = static_cast<double>(listed);
}
BENCHMARK(OpenInTheWindow)->Arg(0)->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

CollectionWindow& OpenedWindow() {
  CollectionTools& tools = *Window().collectionTools();
  if (tools.CollectionCount() == 0) {
    int steps = 0;
    bool opened = false;
    tools.indexFolder = "-";
    OpenThroughTheWindow(steps, opened);
  }
  return *tools.WindowAt(0);
}

// The filter applied in the window (as a moment after the last key): 0 a player's name, 1 a free
// text looked for through every game's moves and comments; each round the field is cleared again,
// so the whole list comes back too.
void FilterInTheWindow(benchmark::State& state) {
  CollectionWindow& list = OpenedWindow();
  QLineEdit* field = state.range(0) == 0 ? list.playerEdit() : list.textEdit();
  const QString wanted = state.range(0) == 0
                             ? QString::fromStdString(list.collection().games[0].entry.tags.black)
                             : QString("22-18 15x22");
  int kept = 0;
  for (auto _ : state) {
    field->setText(wanted);
    list.ApplyFilter();
    kept = list.model()->rowCount();
    field->clear();
    list.ApplyFilter();
  }
  state.counters["games kept"] = kept;
}
BENCHMARK(FilterInTheWindow)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The search for the board's position switched on and off in the collection's window, with the
// first game put on the board and shown after its tenth ply (a position that games share).
void SearchInTheWindow(benchmark::State& state) {
  CollectionWindow& list = OpenedWindow();
  list.OpenRow(0);
  Window().controller().GoToPly(10);
  int found = 0;
  for (auto _ : state) {
    list.positionBox()->setChecked(true);
    found = list.model()->rowCount();
    list.positionBox()->setChecked(false);
  }
  state.counters["games found"] = found;
}
BENCHMARK(SearchInTheWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel

int main(int argc, char** argv) {
  return korvel::bench::RunOffscreen(argc, argv, [] {
    korvel::theWindow.reset();
    std::filesystem::remove_all(korvel::IndexFolder());
  });
}
