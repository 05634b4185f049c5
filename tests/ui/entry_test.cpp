#include <gtest/gtest.h>

#include "support/process.h"

namespace korvel {
namespace {

using korvel::testing::RunIn;
using korvel::testing::TempFolder;

constexpr const char* kNoDisplay =
    "The board window needs a display (set DISPLAY or WAYLAND_DISPLAY); without one use the console "
    "commands: korvel bench | selfplay | rescore | exporttraining | pdncheck | netcheck | savenets.\n";

TEST(WindowWithoutDisplay, SaysSoInOneLineAndExitsWithOne) {
  TempFolder folder;
  // No display named at all; then one named that does not exist (Qt's own start-up fails).
  for (const char* environment : {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                                  "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:1999"}) {
    const auto result = RunIn(folder.path(), std::string(environment) + " " + KORVEL_BIN + " 2>/dev/null");
    EXPECT_EQ(result.exitCode, 1) << environment;  // not a signal: -1 would mean an abort
    EXPECT_EQ(result.output, kNoDisplay) << environment;
  }
  // Console commands never need one.
  const auto bench =
      RunIn(folder.path(), std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + KORVEL_BIN + " pdncheck");
  EXPECT_EQ(bench.output.find("needs a display"), std::string::npos);
}

}  // namespace
}  // namespace korvel
