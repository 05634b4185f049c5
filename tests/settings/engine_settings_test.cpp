/*
 * Checks the values a new EngineSettings holds, then that SetThreads and SetDbPath bring what they
 * are given within limits before storing it.
 */
#include <gtest/gtest.h>

#include "settings/engine_settings.h"

namespace korvel {
namespace {

TEST(EngineSettings, StartFromTheDefaults) {
  EngineSettings settings;
  EXPECT_EQ(settings.HashSize, 128);
  EXPECT_EQ(settings.Threads.load(), 1);
  EXPECT_NE(settings.UseBook, 0);
  EXPECT_EQ(settings.DBPath, "db_dtw");
  EXPECT_EQ(settings.enable_wld, 1);
  EXPECT_EQ(settings.max_dbpieces, 10);
  EXPECT_EQ(settings.dbmbytes, 2048);
  EXPECT_EQ(settings.depthLimit, 64);
  EXPECT_FLOAT_EQ(settings.timeLimit, 2.0f);
}

TEST(EngineSettings, WritersClampThreadsAndCutThePath) {
  EngineSettings settings;
  // Counts outside 1 to 64 move to the nearer end: -3 becomes 1 and 65 becomes 64.
  const struct {
    int given, kept;
  } threads[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {64, 64}, {65, 64}, {1000, 64}};
  for (const auto& c : threads) {
    SetThreads(settings, c.given);
    EXPECT_EQ(settings.Threads.load(), c.kept) << c.given;
  }
  SetDbPath(settings, std::string(300, 'd'));
  EXPECT_EQ(settings.DBPath.size(), 259u);
  // A path under the limit is kept whole and replaces the long one.
  SetDbPath(settings, "short");
  EXPECT_EQ(settings.DBPath, "short");
}

}  // namespace
}  // namespace korvel
