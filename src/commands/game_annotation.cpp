#include "commands/game_annotation.h"

#include <chrono>
#include <memory>
#include <span>
#include <thread>

#include "board/fen.h"
#include "board/game_end.h"
#include "commands/command_search.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_text.h"
#include "game_records/transcript.h"
#include "search/engine.h"

namespace korvel {
namespace {

// The search polls only the engine's stop flag. While the caller's flag is set this keeps the
// engine's flag set too, also across the start of the next search, which clears it.
class CancelWatch {
 public:
  explicit CancelWatch(const std::atomic<bool>* cancel) {
    if (cancel == nullptr) return;
    thread_ = std::jthread([cancel](std::stop_token stop) {
      while (!stop.stop_requested()) {
        if (cancel->load()) engine.stopSearch.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }

 private:
  std::jthread thread_;
};

// The engine's search of a position of the game, from an empty table and empty histories.
bool EngineSearch(const Board& start, std::span<const Move> moves, const Board& position,
                  const AnnotationOptions& options, PlyRecord& result) {
  CommandGame game;
  game.NewGame(start);
  game.moves.assign(moves.begin(), moves.end());
  result = CommandSearch(game, position, options.depth, options.depth > 0 ? 0.0 : options.seconds);
  return true;
}

}  // namespace

AnnotationOutcome AnnotateGame(const GameRecord& game, const AnnotationOptions& options,
                               const AnnotationProgress& progress, const std::atomic<bool>* cancel,
                               std::vector<AnnotatedMove>& moves) {
  AnnotationOutcome outcome;
  {
    CancelWatch watch(cancel);
    outcome = AnnotateGameWith(
        game, options.mistakeThreshold,
        [&options](const Board& start, std::span<const Move> played, const Board& position, PlyRecord& result) {
          return EngineSearch(start, played, position, options, result);
        },
        progress, cancel, moves);
  }
  engine.stopSearch.store(false);
  return outcome;
}

namespace {

// The token that ends the game: its Result tag when that holds one, else the result it closed
// with, else "*".
std::string ClosingToken(const GameToAnnotate& game) {
  static const char* const kTokens[] = {"1-0", "0-1", "1/2-1/2", "2-0", "0-2", "1-1", "*"};
  for (const PdnTag& tag : game.tags) {
    if (tag.name != "Result") continue;
    for (const char* token : kTokens)
      if (tag.value == token) return tag.value;
  }
  return game.record->result ? ResultText(*game.record->result) : "*";
}

}  // namespace

std::string WriteAnnotatedPdn(const GameToAnnotate& game, const std::vector<AnnotatedMove>& moves,
                              const std::string& annotator) {
  const GameRecord& record = *game.record;
  std::string text;
  const std::string fen = WriteFen(record.startPosition);
  const bool setUp = fen != kStartPositionFen;
  for (const PdnTag& tag : game.tags) {
    if (tag.name == "SetUp" || tag.name == "FEN" || tag.name == "Annotator") continue;  // written below
    text += "[" + tag.name + " \"" + QuoteTagValue(tag.value) + "\"]\n";
  }
  text += "[Annotator \"" + QuoteTagValue(annotator) + "\"]\n";
  if (setUp) text += "[SetUp \"1\"]\n[FEN \"" + fen + "\"]\n";
  text += "\n";
  for (const std::string& comment : game.gameComments) text += "{" + comment + "}\n";

  const bool whiteFirst = record.startPosition.sideToMove == kWhite;
  std::string line;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const int ply = static_cast<int>(i) + (whiteFirst ? 1 : 0);
    std::string entry;
    if (ply % 2 == 0)
      entry = std::to_string(ply / 2 + 1) + ". ";
    else if (i == 0)
      entry = "1... ";
    // The evaluation first: the reader takes a move's evaluation from the first "eval " in its
    // comments, and a player's words may hold one too.
    entry += PdnMoveText(moves[i].played) + " {" + AnnotationComment(moves[i]) + "}";
    if (i < game.moveComments.size())
      for (const std::string& comment : game.moveComments[i]) entry += " {" + comment + "}";
    // Then the game's own variations of the move, as they stood.
    if (i < record.moveVariations.size() && !record.moveVariations[i].empty())
      entry += " " + record.moveVariations[i];
    // Lines of about 80 characters; a move and its comments stay together.
    if (!line.empty() && line.size() + 1 + entry.size() > 79) {
      text += line + "\n";
      line.clear();
    }
    line += line.empty() ? entry : " " + entry;
  }
  const std::string result = ClosingToken(game);
  if (!line.empty() && line.size() + 1 + result.size() > 79) {
    text += line + "\n";
    line.clear();
  }
  line += line.empty() ? result : " " + result;
  return text + line + "\n";
}

}  // namespace korvel
