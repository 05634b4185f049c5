// The window tests share one QApplication on Qt's offscreen platform, so they need no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "ui/window/checkers_window.h"
#include "ui/window/unsaved_prompt.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The window keeps its settings and recent games in the user's settings store: the tests, and
  // the programs they start, get a store of their own instead of the user's.
  char configFolder[] = "/tmp/korvel-ui-test-config-XXXXXX";
  if (!mkdtemp(configFolder)) return 1;
  setenv("XDG_CONFIG_HOME", configFolder, 1);
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  // The user's own settings are never read or written by a test; the tests of remembered
  // settings give the window a store of their own.
  korvel::CheckersWindow::rememberSettings = false;
  // No modal box may wait for a click during a test; the tests that expect one replace this.
  korvel::CheckersWindow::errorBox = [](QWidget*, const QString& title, const QString& text) {
    ADD_FAILURE() << "unexpected error box: " << title.toStdString() << ": " << text.toStdString();
  };
  // A game left unsaved when a test starts another goes without a question; the tests of the
  // question replace this.
  korvel::CheckersWindow::unsavedPrompt = [](QWidget*, const QString&) { return korvel::UnsavedChoice::kDiscard; };
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(configFolder, ignored);
  return result;
}
