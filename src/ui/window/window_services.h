#pragma once
// What the window asks of its surroundings: the modal dialogs that wait for the user, and the
// store its settings are kept in between runs. The program passes the real ones; a test passes
// its own, so that nothing waits for a click and no user's settings are read or written.
#include <QString>
#include <functional>
#include <vector>

#include "game_records/game_list.h"
#include "ui/game/game_controller.h"
#include "ui/window/new_game_choice.h"
#include "ui/window/unsaved_prompt.h"

class QWidget;

namespace korvel {

struct WindowServices {
  // The modal error box.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> errorBox;
  // The open (save false) and save dialogs, opening in `folder`: the chosen path, or an empty text
  // when the user cancelled.
  std::function<QString(QWidget* parent, bool save, const QString& folder, const QString& filter)> fileDialog;
  // The New Game dialog, opening with `choice` and leaving the user's in it: false when cancelled.
  std::function<bool(QWidget* parent, NewGameChoice& choice)> newGameDialog;
  // The level dialog: false when cancelled.
  std::function<bool(QWidget* parent, int& depth, float& seconds, bool& setTime)> levelDialog;
  // The list of a file's games: the chosen game's index, or -1 when the user cancelled.
  std::function<int(QWidget* parent, const QString& fileName, const std::vector<PdnGameEntry>& games)>
      gameChooser;
  // The question before an unsaved game is dropped.
  std::function<UnsavedChoice(QWidget* parent, const QString& action)> unsavedPrompt;
  // A yes-or-no question (before the database build starts).
  std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirmBox;
  // The time the game clocks read: the steady clock, unless KORVEL_CLOCK_RATE (a number above 0)
  // makes them run that many times faster, for demonstrations and the tests of the real window.
  ClockTime clock;
  // The settings kept between runs (window_settings.h): whether they are kept at all, and the
  // store's file; an empty name means the program's standard store.
  bool rememberSettings = true;
  QString settingsFile;
};

// The real dialogs and the user's own settings store.
const WindowServices& StandardServices();

}  // namespace korvel
