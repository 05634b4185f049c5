/*
 * Lets the player offer the computer a draw and has the engine decide. Offer submits a search of
 * the current position and remembers that position; the verdict arrives later through TakeAnswer,
 * which passes score and database result to WeighDrawOffer. A non-zero id_ marks the offer as
 * pending. If the game changes or the engine is put to other work meanwhile, the offer lapses with
 * a message, so an answer is never applied to a different position.
 */
#include "ui/game/draw_offer.h"

#include <cstdlib>
#include <span>

#include "endgame/endgame_db.h"
#include "search/engine.h"
#include "search/search_service.h"
#include "ui/game/game_controller.h"
#include "ui/game/search_link.h"

namespace korvel {

namespace {

// A score beyond this is a win (or a loss) the search has seen to its end.
constexpr int kDecisiveScore = 1800;

// The score is from the computer's side: 35 gives "eval +35 for it", and negative numbers bring
// their own sign. Exactly 1800 is still shown as a number.
std::string ScoreText(int score) {
  if (score > kDecisiveScore) return "it sees a win";
  if (score < -kDecisiveScore) return "it sees a loss";
  return "eval " + std::string(score > 0 ? "+" : "") + std::to_string(score) + " for it";
}

}  // namespace

// A database win for the computer settles the matter before the score is looked at. Otherwise any
// score above zero declines, even where the database has a draw, and zero or less accepts.
// computerSide must be a real side, since anything but kBlack is taken as White.
DrawVerdict WeighDrawOffer(int computerScore, std::optional<GameResult> database, int computerSide) {
  const GameResult computerWins = computerSide == kBlack ? GameResult::kBlackWins : GameResult::kWhiteWins;
  if (database && *database == computerWins)
    return {false, "The computer declines the draw: the endgame database knows the position a win for it."};
  if (computerScore > 0)
    return {false, "The computer declines the draw: its search sees it better than a draw (" +
                       ScoreText(computerScore) + ")."};
  std::string reason = "The computer accepts the draw: its search sees nothing better for it (" +
                       ScoreText(computerScore) + ")";
  // A win for the computer has already returned above, so what is not a draw here is a loss.
  if (database) reason += *database == GameResult::kDraw ? ", and the endgame database has it a draw"
                                                         : ", and the endgame database has it lost";
  return {true, reason + "."};
}

DrawOffer::DrawOffer(GameController& game, SearchLink& searches, QObject* parent)
    : QObject(parent), game_(game), searches_(searches) {
  setObjectName("DrawOffer");
  connect(&searches, &SearchLink::Answered, this, &DrawOffer::TakeAnswer);
  // The engine answers one request at a time: a move played, or a search of the game's own,
  // replaces the offer's search (whose answer may then never come).
  connect(&game, &GameController::PositionChanged, this, [this] {
    // The signal alone does not end the offer; the remembered position has to differ.
    if (Pending() && !StillStands()) Lapse("Your draw offer lapsed: the game moved on before the computer answered.");
  });
  connect(&game, &GameController::StateChanged, this, [this] {
    if (Pending() && game_.Searching())
      Lapse("Your draw offer was set aside: the engine was asked for something else before it answered.");
  });
}

// The hash key alone is not enough, because a repeated position has the same key at a later ply.
bool DrawOffer::StillStands() const {
  return game_.board().hashKey == key_ && game_.ply() == ply_ && game_.RecordedMoves() == recorded_ &&
         game_.ComputerSide() == computerSide_ && !game_.Finished() && !game_.SetupMode();
}

void DrawOffer::Lapse(const QString& why) {
  // Cleared before the message goes out, so a receiver finds no offer pending and a late answer is
  // ignored.
  id_ = 0;
  Q_EMIT Message(why);
}

// The first refusal that applies is reported. True means only that the search was submitted; the
// verdict comes later.
bool DrawOffer::Offer() {
  QString refusal;
  const int computer = game_.ComputerSide();
  if (Pending())
    refusal = "The computer is still weighing your offer.";
  else if (!game_.EngineReady())
    refusal = "The engine is still starting; try again in a moment.";
  else if (game_.SetupMode())
    refusal = "No draw offer while setting up a position.";
  else if (game_.Finished())
    refusal = "The game is over: there is no draw to offer.";
  else if (computer != kBlack && computer != kWhite)
    refusal = "The computer plays neither side, so there is nobody to offer a draw to.";
  else if (game_.Thinking())
    refusal = "The computer is thinking about its own move: offer the draw on your turn.";
  else if (game_.RouteInProgress())
    refusal = "Finish the jump first.";
  if (!refusal.isEmpty()) {
    Q_EMIT Message(refusal);
    return false;
  }
  // A hint being looked for gives way: the engine answers the offer first.
  game_.StopSearch();
  SearchRequest request;
  request.id = searches_.NewId();
  request.start = game_.game().startPosition;
  // Just the moves up to the shown ply are sent: with 40 recorded and the game stepped back to 30,
  // the engine gets the first 30.
  const std::span<const Move> played(game_.game().moves, static_cast<std::size_t>(game_.ply()));
  request.moves.assign(played.begin(), played.end());
  request.limits.depth = game_.DepthLimit();
  request.limits.seconds = game_.TimeLimit();
  request.limits.threads = game_.Threads();
  request.mode = SearchMode::kPlay;
  request.book = false;  // a book move comes without an evaluation
  if (!searches_.service().Submit(request)) {
    Q_EMIT Message("The engine could not take the offer; try again in a moment.");
    return false;
  }
  // Set only once the request is taken, so a failed submit leaves nothing pending. The values
  // below are what StillStands compares against.
  id_ = request.id;
  key_ = game_.board().hashKey;
  ply_ = game_.ply();
  recorded_ = game_.RecordedMoves();
  computerSide_ = computer;
  Q_EMIT Message("You offer a draw; the computer is thinking it over ...");
  return true;
}

void DrawOffer::TakeAnswer(const SearchAnswer& answer) {
  // Answers to other searches arrive here too. The zero test keeps an answer from matching when no
  // offer is pending.
  if (id_ == 0 || answer.id != id_) return;
  if (!StillStands()) {
    Lapse("Your draw offer lapsed: the game moved on before the computer answered.");
    return;
  }
  if (answer.stopped) {
    Lapse("Your draw offer was set aside: the engine was asked for something else before it answered.");
    return;
  }
  // The offer is closed before AgreeDraw, so changes to the game from here on cannot make it lapse
  // as well.
  id_ = 0;
  if (!answer.error.empty() || answer.move == kNoMove) {
    Q_EMIT Message(QString::fromStdString("The computer could not weigh your offer: " +
                                          (answer.error.empty() ? std::string("its search found no move") : answer.error)));
    return;
  }
  const Board& board = game_.board();
  // The answer's score is from the side to move. If the player is to move and it is +40, the
  // computer stands at -40 and accepts, unless the database gives it a win.
  const int score = board.sideToMove == computerSide_ ? answer.score : -answer.score;
  // The database's caches belong to a running search: asked only while none runs.
  std::optional<GameResult> database;
  // With a search running, database stays empty and the score alone decides.
  if (!searches_.service().Busy()) database = GameResultOf(GameVerdict(searches_.engine().database, board));
  const DrawVerdict verdict = WeighDrawOffer(score, database, computerSide_);
  if (verdict.accepted) {
    // The game is marked drawn first, so receivers of Accepted find the draw already agreed.
    game_.AgreeDraw();
    Q_EMIT Accepted();
  }
  Q_EMIT Message(QString::fromStdString(verdict.reason));
}

}  // namespace korvel
