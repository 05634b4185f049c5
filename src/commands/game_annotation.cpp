#include "commands/game_annotation.h"

#include <cctype>
#include <chrono>
#include <memory>
#include <span>
#include <thread>

#include "board/fen.h"
#include "commands/command_search.h"
#include "game_records/pdn_move_text.h"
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

std::vector<PdnTag> ReadPdnTags(std::string_view text) {
  std::vector<PdnTag> tags;
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  };
  for (;;) {
    skipSpace();
    if (i >= text.size() || text[i] != '[') return tags;
    ++i;
    skipSpace();
    PdnTag tag;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
      tag.name += text[i++];
    skipSpace();
    if (tag.name.empty() || i >= text.size() || text[i] != '"') return tags;
    ++i;
    bool closed = false;
    while (i < text.size()) {
      char c = text[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && i < text.size()) c = text[i++];
      tag.value += c;
    }
    skipSpace();
    if (!closed || i >= text.size() || text[i] != ']') return tags;
    ++i;
    tags.push_back(std::move(tag));
  }
}

namespace {

std::string EscapedTagValue(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    if (c == '"' || c == '\\') escaped += '\\';
    // A line end inside a tag would end it for most readers.
    escaped += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return escaped;
}

}  // namespace

std::string WriteAnnotatedPdn(const GameRecord& game, const std::vector<AnnotatedMove>& moves,
                              const std::vector<PdnTag>& tags, const std::string& annotator) {
  std::string text;
  std::string result = "*";
  const std::string fen = WriteFen(game.startPosition);
  const bool setUp = fen != kStartPositionFen;
  for (const PdnTag& tag : tags) {
    if (tag.name == "SetUp" || tag.name == "FEN" || tag.name == "Annotator") continue;  // written below
    if (tag.name == "Result" && !tag.value.empty()) result = tag.value;
    text += "[" + tag.name + " \"" + EscapedTagValue(tag.value) + "\"]\n";
  }
  text += "[Annotator \"" + EscapedTagValue(annotator) + "\"]\n";
  if (setUp) text += "[SetUp \"1\"]\n[FEN \"" + fen + "\"]\n";
  text += "\n";

  const bool whiteFirst = game.startPosition.sideToMove == kWhite;
  std::string line;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const int ply = static_cast<int>(i) + (whiteFirst ? 1 : 0);
    std::string entry;
    if (ply % 2 == 0)
      entry = std::to_string(ply / 2 + 1) + ". ";
    else if (i == 0)
      entry = "1... ";
    entry += PdnMoveText(moves[i].played) + " {" + AnnotationComment(moves[i]) + "}";
    // Lines of about 80 characters; a move and its comment stay together.
    if (!line.empty() && line.size() + 1 + entry.size() > 79) {
      text += line + "\n";
      line.clear();
    }
    line += line.empty() ? entry : " " + entry;
  }
  if (!line.empty() && line.size() + 1 + result.size() > 79) {
    text += line + "\n";
    line.clear();
  }
  line += line.empty() ? result : " " + result;
  return text + line + "\n";
}

}  // namespace korvel
