// How fast the board is drawn: one frame with every picture cached, the first frame at a new
// square size (piece renditions and scaled squares rebuilt), and the time from creating the
// window (engine start-up included) to the first painted board.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "search/engine.h"
#include "ui/board_frame.h"
#include "ui/board_images.h"
#include "ui/checkers_window.h"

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
    window.client()->repaint();
    QApplication::processEvents();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(LaunchToFirstPaintedBoard)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
