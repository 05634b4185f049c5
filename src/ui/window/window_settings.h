#pragma once
// The window's settings kept between runs in Qt's standard store (QSettings: on Linux
// ~/.config/korvel/korvel.ini): the level, threads, hash size, flip, animation speed, square
// numbers, the window's geometry, the last folder of the file dialogs, and the New Game dialog's
// last choice (colour, level of the ladder, clock). Every value is checked
// when read: a missing, damaged or out-of-range value gives its default, and a store that cannot
// be read at all gives every default.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "play/levels.h"
#include "ui/window/new_game_choice.h"

class QSettings;

namespace korvel {

struct WindowSettings {
  int depthLimit = 64;          // plies, 1 to 64
  float timeLimit = 1.0f;       // seconds per move, 0.01 to 86400
  int threads = 1;              // 1 to 64
  int hashMegabytes = 128;      // 16 to 4096
  bool flipped = false;
  float animationSeconds = 0.25f;  // 0, 0.25 or 0.5
  bool squareNumbers = false;
  QByteArray geometry;          // QWidget::saveGeometry, empty for the default place
  QString lastFolder;           // empty: the working folder
  int ladderLevel = LevelCount();  // 1 to the ladder's top (the full engine)
  PlayerColour colour = PlayerColour::kRed;
  TimeControl clock;  // untimed unless the last new game was on time

  bool operator==(const WindowSettings&) const = default;
};

// The program's own store: organisation and application "korvel".
QString DefaultSettingsFile();

// Reads `store`; see above for what a bad value gives.
WindowSettings LoadWindowSettings(QSettings& store);
// Writes every value and flushes the store; false when it could not be written.
bool SaveWindowSettings(QSettings& store, const WindowSettings& settings);

// The game files loaded or saved last, newest first, for the Game menu's Recent Games (key
// "files/recentGames", written as soon as the list changes). Empty entries and repeats are
// dropped, and no more than kMaxRecentGames are kept.
inline constexpr int kMaxRecentGames = 8;
QStringList LoadRecentGames(QSettings& store);
void SaveRecentGames(QSettings& store, const QStringList& paths);
// `paths` with `path` moved or added to the front.
QStringList WithRecentGame(QStringList paths, const QString& path);

}  // namespace korvel
