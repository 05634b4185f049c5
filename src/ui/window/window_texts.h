#pragma once
// Messages of the window's commands that more than one of them gives.
namespace korvel {

inline constexpr const char* kSetupText =
    "BOARD SETUP MODE.   (Done ends it: you keep your side; GO ends it and the computer plays the side "
    "to move) \n(shift+click to erase pieces) \n(the side to move: the choice beside the buttons, or Edit > "
    "Side to Move)";
inline constexpr const char* kBusyText =
    "The engine is busy; stop it (Move Now, or the Computer menu) and try again.";
inline constexpr const char* kStartingText = "The engine is still starting; try again in a moment.";

}  // namespace korvel
