// How fast the board is drawn: one frame with every picture cached, the first frame at a new
// square size (piece renditions and scaled squares rebuilt), and the time from creating the
// window (engine start-up included) to the first painted board.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "search/engine.h"
#include "search/transposition_table.h"
#include "ui/board/board_frame.h"
#include "ui/board/board_images.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "window_bench.h"

namespace korvel {
namespace {

BoardImages& Images() {
  static BoardImages images;
  static const bool loaded = images.Load();
  (void)loaded;
  return images;
}

FrameRequest StartRequest(int size) {
  FrameRequest request;
  SetStartPosition(request.board);
  request.geometry.squareSize = size;
  request.selectedCell = 42;
  return request;
}

void ComposeCachedFrame(benchmark::State& state) {
  ArrowCache arrow;
  const FrameRequest request = StartRequest(static_cast<int>(state.range(0)));
  ComposeFrame(Images(), arrow, request);  // fills the caches
  for (auto _ : state) benchmark::DoNotOptimize(ComposeFrame(Images(), arrow, request));
}
BENCHMARK(ComposeCachedFrame)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

// The same frame with every mark the player sees: the last move's two tinted squares, a selected
// piece with dots on its two landing squares, and the square numbers.
void ComposeMarkedFrame(benchmark::State& state) {
  ArrowCache arrow;
  FrameRequest request = StartRequest(static_cast<int>(state.range(0)));
  request.lastFromCell = 42;
  request.lastToCell = 35;
  request.selectedCell = 40;
  request.targetCells = {33, 35};
  request.squareNumbers = true;
  ComposeFrame(Images(), arrow, request);
  for (auto _ : state) benchmark::DoNotOptimize(ComposeFrame(Images(), arrow, request));
}
BENCHMARK(ComposeMarkedFrame)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void ComposeFrameAtNewSize(benchmark::State& state) {
  ArrowCache arrow;
  int size = 64;
  for (auto _ : state) {
    size = size == 64 ? 65 : 64;  // every frame at another size than the last
    benchmark::DoNotOptimize(ComposeFrame(Images(), arrow, StartRequest(size)));
  }
}
BENCHMARK(ComposeFrameAtNewSize)->Unit(benchmark::kMillisecond);

// Window creation to the first board on screen (offscreen): the engine starts once per process,
// so this runs once.
void LaunchToFirstPaintedBoard(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    CheckersWindow window(engine);
    window.Create();
    window.view()->repaint();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    // The engine goes on starting beside the window; the next benchmarks want it started.
    while (!window.controller().EngineReady()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
}
BENCHMARK(LaunchToFirstPaintedBoard)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

using bench::LongestStallMs;

// Choosing another hash size in the menu while the computer analyses: the table is re-sized on
// the search thread, so the GUI thread's longest stall stays near a frame, whatever the size.
// The counter "stall_ms" is that longest stall; the iteration time is the whole change.
void HashChangeGuiStall(benchmark::State& state) {
  CheckersWindow window(engine);
  window.Create();
  while (!window.controller().EngineReady()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  window.menu()->actions().analyze->trigger();
  const int sizes[2] = {static_cast<int>(state.range(0)), 16};
  int turn = 0;
  double worst = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const int megabytes = sizes[turn++ % 2];
    const int index = static_cast<int>(
        std::find(std::begin(kHashChoices), std::end(kHashChoices), megabytes) - std::begin(kHashChoices));
    bool ordered = false;
    const double stall = LongestStallMs([&] {
      if (!ordered) {
        window.menu()->actions().hashSizes[index]->trigger();
        ordered = true;
      }
      return !window.controller().TableBusy();
    });
    worst = std::max(worst, stall);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
  state.counters["stall_ms"] = worst;
  window.menu()->actions().computerOff->trigger();
}
BENCHMARK(HashChangeGuiStall)->Arg(1024)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the same change costs a thread that does it itself (as the window's own thread once did):
// the allocation and zeroing of the table, all of it a stall.
void HashResizeOnTheCallingThread(benchmark::State& state) {
  const int megabytes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TranspositionTable table;
    benchmark::DoNotOptimize(table.Resize(megabytes));
  }
}
BENCHMARK(HashResizeOnTheCallingThread)->Arg(1024)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel

int main(int argc, char** argv) {
  return korvel::bench::RunOffscreen(argc, argv, [] {});
}
