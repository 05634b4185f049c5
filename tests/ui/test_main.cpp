// The window tests share one QApplication on Qt's offscreen platform, so they need no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>


int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The window keeps its settings and recent games in the user's settings store: the tests, and
  // the programs they start, get a store of their own instead of the user's.
  char configFolder[] = "/tmp/korvel-ui-test-config-XXXXXX";
  if (!mkdtemp(configFolder)) return 1;
  setenv("XDG_CONFIG_HOME", configFolder, 1);
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(configFolder, ignored);
  return result;
}
