#pragma once
// Playing against the computer as a game: the clocks beside the board and the loss on time, the
// New Game dialog's game (colour, level, clock), and the player's own results against the
// levels with the rating they give (Computer > Your Rating), kept in the settings store. The
// game itself stays the controller's; this class starts games, shows their clocks and keeps the
// results.
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "play/player_rating.h"
#include "ui/window/new_game_choice.h"
#include "ui/window/rating_view.h"

namespace korvel {

class CheckersWindow;
class ClockFaces;
class GameController;
struct WindowServices;

class PlayTools : public QObject {
  Q_OBJECT
 public:
  // Puts the clocks into the window's move column and reads the player's results from the
  // settings store (when the services keep settings). The window must have its view, column,
  // menus and memory.
  PlayTools(CheckersWindow& window, const WindowServices& services);

  // ---- New games ----
  // What the New Game dialog opens with: the colour the player has now (or had last), the level
  // now chosen, the last clock.
  NewGameChoice DialogChoice() const;
  // Starts the game `choice` describes from the standard start position, and remembers it.
  void StartGame(const NewGameChoice& choice);

  // ---- The player's results ----
  const PlayerResults& Results() const { return results_; }
  // Whether the game on the board counts for the rating once it is finished.
  bool Rated() const;
  // Computer > Your Rating.
  void ShowRating();
  RatingView* ratingView() const { return ratingView_; }

  // ---- Views ----
  ClockFaces* clocks() const { return clocks_; }
  // Brings the clocks in line with the board (flipped, square size).
  void Follow();

 Q_SIGNALS:
  void Message(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A game that changed its computer side or level on the way counts no more.
  void WatchRatedGame();
  // The game on the board has ended: counted when it is the rated one.
  void CountResult();
  void SaveResults();

  CheckersWindow& window_;
  GameController& controller_;
  const WindowServices& services_;
  ClockFaces* clocks_ = nullptr;
  PlayerResults results_;
  QPointer<RatingView> ratingView_;
  // The rated game: its number (0 for none), the side the computer plays and its level.
  std::uint64_t ratedGame_ = 0;
  int ratedComputer_ = -1;
  int ratedLevel_ = 0;
};

}  // namespace korvel
