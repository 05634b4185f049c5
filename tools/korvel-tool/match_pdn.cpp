/*
 * Writes a finished game as PDN text: the tags first, then the numbered moves wrapped into lines,
 * then the result. It only formats what the record holds, and the record's ballot pointer must be
 * set.
 */
#include "match_pdn.h"

#include "game_records/pdn_move_text.h"
#include "game_records/pdn_text.h"

namespace korvel::tool {
namespace {

// A tag value in quotes, escaped as every PDN reader of the program takes it back.
std::string Quoted(const std::string& text) { return "\"" + QuoteTagValue(text) + "\""; }

constexpr std::size_t kLineWidth = 80;

}  // namespace

void WriteMatchGame(std::FILE* stream, const std::string& event, const MatchGameRecord& game) {
  const auto tag = [&](const char* name, const std::string& value) {
    std::fprintf(stream, "[%s %s]\n", name, Quoted(value).c_str());
  };
  tag("Event", event);
  tag("Round", std::to_string(game.round));
  tag("Black", game.blackName);
  tag("White", game.whiteName);
  tag("Result", game.outcome.result);
  tag("Opening", "ACF " + std::to_string(game.ballot->number) + ": " + game.ballot->text);
  tag("Termination", game.outcome.termination);
  tag("GameType", "21");
  if (!game.timeControl.empty()) tag("TimeControl", game.timeControl);
  std::string line;
  for (std::size_t ply = 0; ply < game.outcome.moves.size(); ++ply) {
    std::string word = PdnMoveText(game.outcome.moves[ply]);
    // Ply 0 becomes "1. " and its move, ply 1 the bare move, ply 2 "2. " and its move. Number and
    // move form one word, so wrapping never parts them.
    if (ply % 2 == 0) word = std::to_string(ply / 2 + 1) + ". " + word;
    // The 1 is the joining space, so a line may be exactly 80 characters long.
    if (!line.empty() && line.size() + 1 + word.size() > kLineWidth) {
      std::fprintf(stream, "%s\n", line.c_str());
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  const std::string& result = game.outcome.result;
  if (!line.empty() && line.size() + 1 + result.size() > kLineWidth) {
    std::fprintf(stream, "%s\n", line.c_str());
    line.clear();
  }
  // No space goes before the result when it starts a line of its own.
  std::fprintf(stream, "%s%s%s\n\n", line.c_str(), line.empty() ? "" : " ", result.c_str());
}

}  // namespace korvel::tool
