// The window tests share one QApplication on Qt's offscreen platform, so they need no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ui/checkers_window.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  // No modal box may wait for a click during a test; the tests that expect one replace this.
  korvel::CheckersWindow::errorBox = [](QWidget*, const QString& title, const QString& text) {
    ADD_FAILURE() << "unexpected error box: " << title.toStdString() << ": " << text.toStdString();
  };
  return RUN_ALL_TESTS();
}
