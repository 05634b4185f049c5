#pragma once
// Game > Offer Draw: the computer weighs a draw the player offers. It searches the shown position
// within the play limits (past the opening book, which would answer without an evaluation), and
// accepts when the search sees nothing better than a draw for itself and the endgame database,
// where it covers the position, does not know it a win for the computer. Either way it says why.
// An accepted draw ends the game in the record: 1/2-1/2, "draw by agreement". The offer lapses
// when the game moves on before the answer comes.
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "board/game_end.h"

namespace korvel {

class GameController;
class SearchLink;
struct SearchAnswer;

struct DrawVerdict {
  bool accepted = false;
  std::string reason;  // "The computer accepts the draw: ..." or "The computer declines the draw: ..."
};

// The computer's answer to a draw offer, from its search's score for itself (the engine's units,
// above 1800 a win it sees) and the database's result for the position, when it covers it.
DrawVerdict WeighDrawOffer(int computerScore, std::optional<GameResult> database, int computerSide);

class DrawOffer : public QObject {
  Q_OBJECT
 public:
  DrawOffer(GameController& game, SearchLink& searches, QObject* parent = nullptr);

  // Offers the draw; false, with a Message saying why, when no offer can be made now (the
  // computer plays neither side or is thinking, the game is over, ...).
  bool Offer();
  bool Pending() const { return id_ != 0; }

 Q_SIGNALS:
  void Message(const QString& text);
  // The computer accepted: the game is drawn, in the record too.
  void Accepted();

 private:
  void TakeAnswer(const SearchAnswer& answer);
  // The game stands as it did when the offer was made.
  bool StillStands() const;
  // The offer is void: its answer, if one still comes, is dropped.
  void Lapse(const QString& why);

  GameController& game_;
  SearchLink& searches_;
  std::uint64_t id_ = 0;  // the search weighing the offer, 0 for none
  // The game as it stood when the offer was made: an answer for another position is void.
  std::uint64_t key_ = 0;
  int ply_ = 0;
  int recorded_ = 0;
  int computerSide_ = 0;
};

}  // namespace korvel
