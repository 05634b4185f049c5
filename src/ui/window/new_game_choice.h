#pragma once
// What the New Game dialog asks: the player's colour, the computer's level and the time control,
// plain values for the dialog, the window and the settings store.
#include "play/game_clock.h"

namespace korvel {

enum class PlayerColour : int {
  kRed = 0,     // the player has Red, the computer White
  kWhite = 1,   // the player has White, the computer Red
  kEither = 2,  // drawn by lot for each game
  kTwoPlayers = 3,
  kWatch = 4,  // the computer plays both sides
};
inline constexpr int kPlayerColours = 5;

struct NewGameChoice {
  PlayerColour colour = PlayerColour::kRed;
  int level = 0;        // a level of the ladder; 0 before one is known (the top, the full engine)
  TimeControl control;  // untimed: the time per move of the Computer menu
  bool operator==(const NewGameChoice&) const = default;
};

// The clock presets the dialog offers, each with a custom value beside them: minutes for the
// whole game and seconds added after each move.
inline constexpr int kGameMinutePresets[] = {1, 3, 5, 10, 30};
inline constexpr int kIncrementPresets[] = {0, 2, 5};

}  // namespace korvel
