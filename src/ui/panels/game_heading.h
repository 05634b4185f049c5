#pragma once
// The heading over the move list: who played the game and where, as its tags give them ("Ann
// (Red) - Bob (White)", then "Club, 2024.05.01"). Hidden for a game without such tags.
#include <QLabel>
#include <QString>

#include "game_records/game_record.h"

namespace korvel {

// The heading's text for `tags`: the players on one line, the event and the date on the next;
// empty when the tags name none of them.
QString GameHeadingText(const GameTags& tags);

class GameHeading : public QLabel {
  Q_OBJECT
 public:
  explicit GameHeading(QWidget* parent = nullptr);
  void Follow(const GameTags& tags);
};

}  // namespace korvel
