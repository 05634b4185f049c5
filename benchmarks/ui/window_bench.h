#pragma once
// What the window benchmarks share: the measure of how long the GUI thread could not answer, and
// the run of a program's benchmarks on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace korvel::bench {

// Runs the GUI thread's event loop until `done`, with a timer due every millisecond, and returns
// the longest time between two of its ticks: the longest the window could not answer.
template <typename Done>
double LongestStallMs(Done done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed(), longest = 0;
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  ticker.start();
  while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  longest = std::max(longest, clock.nsecsElapsed() - last);
  return longest / 1e6;
}

// Runs the benchmarks the command line asks for within a QApplication on the offscreen platform
// (unless another is named); `beforeQuit` runs while the application still stands, for windows
// that must go before it does.
template <typename BeforeQuit>
int RunOffscreen(int argc, char** argv, BeforeQuit beforeQuit) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  beforeQuit();
  return 0;
}

}  // namespace korvel::bench
