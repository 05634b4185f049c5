/*
 * Turns the window's settings and its list of recent games into keys of a QSettings store and
 * back. Loading checks each number and switch on its own, so one bad entry costs only that entry,
 * and a store that reports an error yields the defaults. Saving writes every setting, then syncs
 * to learn whether the store took them. Loader and saver share the key names as plain strings, so
 * a key must be changed in both.
 */
#include "ui/window/window_settings.h"

#include <QSettings>
#include <QVariant>
#include <cmath>

#include "play/levels.h"
#include "settings/level_input.h"

namespace korvel {
namespace {

// A value only counts when it converts whole and lies in its range; anything else (a word where a
// number belongs, a number out of range) keeps the default.
int ReadInt(const QSettings& store, const char* key, int min, int max, int fallback) {
  // A missing key reads as an empty text, which does not convert, so it takes the fallback just
  // like a malformed value.
  bool ok = false;
  const int value = store.value(key).toString().toInt(&ok);
  return ok && value >= min && value <= max ? value : fallback;
}

float ReadReal(const QSettings& store, const char* key, double min, double max, float fallback) {
  bool ok = false;
  const double value = store.value(key).toString().toDouble(&ok);
  // The range is checked on the double, before it is narrowed to float.
  return ok && std::isfinite(value) && value >= min && value <= max ? static_cast<float>(value) : fallback;
}

// Only these four spellings count, in lower case: "True" or "yes" gives the fallback.
bool ReadBool(const QSettings& store, const char* key, bool fallback) {
  const QString text = store.value(key).toString();
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return fallback;
}

}  // namespace

QString DefaultSettingsFile() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "korvel", "korvel").fileName();
}

WindowSettings LoadWindowSettings(QSettings& store) {
  WindowSettings settings;
  // The store's error state is checked before any key is read.
  if (store.status() != QSettings::NoError) return settings;
  const WindowSettings defaults;
  settings.depthLimit = ReadInt(store, "level/depth", kLowestLevelDepth, kHighestLevelDepth, defaults.depthLimit);
  settings.timeLimit = ReadReal(store, "level/seconds", 0.01, 86400, defaults.timeLimit);
  settings.threads = ReadInt(store, "engine/threads", 1, 64, defaults.threads);
  settings.hashMegabytes = ReadInt(store, "engine/hashMegabytes", 16, 4096, defaults.hashMegabytes);
  settings.flipped = ReadBool(store, "board/flipped", defaults.flipped);
  // 0.3 passes this range check but is none of the three speeds below, so it becomes the default.
  // Comparing with == works because 0, 0.25 and 0.5 are exact in binary.
  const float animation = ReadReal(store, "board/animationSeconds", 0, 0.5, defaults.animationSeconds);
  // Only the menu's three speeds: a value between them would check no menu item.
  settings.animationSeconds = animation == 0.0f || animation == 0.25f || animation == 0.5f ? animation
                                                                                           : defaults.animationSeconds;
  settings.squareNumbers = ReadBool(store, "board/squareNumbers", defaults.squareNumbers);
  const QVariant geometry = store.value("window/geometry");
  if (geometry.canConvert<QByteArray>()) settings.geometry = geometry.toByteArray();
  settings.lastFolder = store.value("files/lastFolder").toString();
  // Without a valid level the fallback is LevelCount(), the top of the range, and not the struct's
  // own default.
  settings.ladderLevel = ReadInt(store, "play/level", 1, LevelCount(), LevelCount());
  // The range check comes before the cast, so the enum never receives a number outside 0 to
  // kPlayerColours - 1.
  settings.colour = static_cast<PlayerColour>(ReadInt(store, "play/colour", 0, kPlayerColours - 1, 0));
  // "300+2" (seconds) or "-" for none; what does not read is no clock.
  TimeControl clock;
  // Parsed into a separate clock, so a text that fails halfway leaves the default in the settings
  // untouched.
  if (ParseTimeControl(store.value("play/clock").toString().toStdString(), clock)) settings.clock = clock;
  return settings;
}

bool SaveWindowSettings(QSettings& store, const WindowSettings& settings) {
  store.setValue("level/depth", settings.depthLimit);
  store.setValue("level/seconds", static_cast<double>(settings.timeLimit));
  store.setValue("engine/threads", settings.threads);
  store.setValue("engine/hashMegabytes", settings.hashMegabytes);
  store.setValue("board/flipped", settings.flipped);
  store.setValue("board/animationSeconds", static_cast<double>(settings.animationSeconds));
  store.setValue("board/squareNumbers", settings.squareNumbers);
  store.setValue("window/geometry", settings.geometry);
  store.setValue("files/lastFolder", settings.lastFolder);
  store.setValue("play/level", settings.ladderLevel);
  store.setValue("play/colour", static_cast<int>(settings.colour));
  store.setValue("play/clock", QString::fromStdString(settings.clock.Text()));
  // Syncing first makes a failed write show up in the status that is returned.
  store.sync();
  return store.status() == QSettings::NoError;
}

namespace {

// Keeps the first of equal paths, in order: A, B, A and an empty path become A, B. Paths beyond
// kMaxRecentGames are dropped from the end.
QStringList CleanRecentGames(const QStringList& paths) {
  QStringList kept;
  for (const QString& path : paths)
    if (!path.isEmpty() && !kept.contains(path) && kept.size() < kMaxRecentGames) kept << path;
  return kept;
}

}  // namespace

QStringList LoadRecentGames(QSettings& store) {
  if (store.status() != QSettings::NoError) return {};
  return CleanRecentGames(store.value("files/recentGames").toStringList());
}

void SaveRecentGames(QSettings& store, const QStringList& paths) {
  store.setValue("files/recentGames", CleanRecentGames(paths));
  store.sync();
}

// The old entry is removed before the path goes to the front, so A, B, C with C opened again gives
// C, A, B. In a full list a new path pushes out the last one.
QStringList WithRecentGame(QStringList paths, const QString& path) {
  paths.removeAll(path);
  paths.prepend(path);
  return CleanRecentGames(paths);
}

}  // namespace korvel
