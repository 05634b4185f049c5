// Saves a picture of one X window as PNG: the real-window tests' camera.
//
//   korvel-screenshot <window id> <out.png>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: korvel-screenshot <window id> <out.png>\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  bool ok = false;
  const WId window = QString(argv[1]).toULongLong(&ok, 0);
  if (!ok) return 2;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  const QPixmap picture = screen->grabWindow(window);
  if (picture.isNull() || !picture.save(argv[2], "PNG")) return 1;
  return 0;
}
