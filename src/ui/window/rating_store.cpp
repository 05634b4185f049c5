/*
 * Converts the player's record to and from text values in the settings. Loading starts from an
 * empty record and takes over only the parts that pass their checks, so one bad value does not
 * cost the rest. Saving writes the same keys and formats, and the two must change together.
 */
#include "ui/window/rating_store.h"

#include <QSettings>
#include <QStringList>

namespace korvel {

namespace {

// More games than anyone plays: a larger count is a damaged value.
constexpr int kMostGames = 1000000;

QString LevelKey(int level) { return QString("rating/level%1").arg(level); }

// Leaves count untouched on failure.
bool ReadCount(const QString& text, int& count) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < 0 || value > kMostGames) return false;
  count = value;
  return true;
}

}  // namespace

PlayerResults LoadPlayerResults(QSettings& store, int levels) {
  PlayerResults results;
  if (store.status() != QSettings::NoError || levels < 1) return results;
  results.levels.resize(levels);
  for (int level = 1; level <= levels; ++level) {
    const QStringList parts = store.value(LevelKey(level)).toString().split('-');
    LevelScore score;
    // The score is filled in a local and copied only when all three parts read, so "5-x-2" leaves
    // 0, 0, 0 and not five wins.
    if (parts.size() == 3 && ReadCount(parts[0], score.wins) && ReadCount(parts[1], score.draws) &&
        ReadCount(parts[2], score.losses))
      results.levels[level - 1] = score;
  }
  for (const QString& entry : store.value("rating/recent").toString().split(' ', Qt::SkipEmptyParts)) {
    RecentResult result;
    bool ok = false;
    // The last character is the outcome and the rest the level: "12W" is level 12 with the letter
    // W.
    result.level = entry.left(entry.size() - 1).toInt(&ok);
    const QByteArray letter = entry.right(1).toLatin1();
    if (!ok || result.level < 1 || result.level > levels || !OutcomeOfLetter(letter.at(0), result.outcome))
      continue;
    results.recent.push_back(result);
  }
  // Drops entries from the front, keeping the last kRecentResults of the list.
  if (static_cast<int>(results.recent.size()) > kRecentResults)
    results.recent.erase(results.recent.begin(), results.recent.end() - kRecentResults);
  return results;
}

bool SavePlayerResults(QSettings& store, const PlayerResults& results) {
  for (int i = 0; i < static_cast<int>(results.levels.size()); ++i) {
    const LevelScore& score = results.levels[i];
    store.setValue(LevelKey(i + 1), QString("%1-%2-%3").arg(score.wins).arg(score.draws).arg(score.losses));
  }
  QStringList recent;
  for (const RecentResult& result : results.recent)
    recent << QString::number(result.level) + QChar(OutcomeLetter(result.outcome));
  store.setValue("rating/recent", recent.join(' '));
  // The status is read after the sync, so that it covers the write itself.
  store.sync();
  return store.status() == QSettings::NoError;
}

}  // namespace korvel
