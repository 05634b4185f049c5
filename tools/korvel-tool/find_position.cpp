// find-position: every game of some PDN collections that reaches a position, with the move it
// played there. Each file's position index is read from the user's data folder, or built and kept
// there on the first search (as the window's collections do), so a second search is quick.
#include <cstdio>
#include <string>
#include <vector>

#include "board/fen.h"
#include "collections/collection.h"
#include "collections/position_search.h"
#include "commands/option_reader.h"
#include "game_records/pdn_move_text.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

constexpr const char* kUsage =
    "usage: korvel-tool find-position [--reversed] [--index-folder DIR] <FEN> <file.pdn> [more files]\n";

int Refuse(const std::string& text) {
  std::fprintf(stderr, "find-position: %s\n%s", text.c_str(), kUsage);
  return 1;
}

}  // namespace

int RunFindPosition(const Args& args) {
  bool reversed = false;
  CollectionOptions options;
  std::vector<std::string> words;
  OptionReader reader;
  reader.Switch("--reversed", reversed)
      .Text("--index-folder", options.indexFolder)  // "-" for none
      .Plain([&](const std::string& word) {
        words.push_back(word);
        return true;
      });
  if (!reader.Read(args)) return Refuse(reader.problem());
  if (words.size() < 2) return Refuse("a position and at least one file are needed");
  Board board;
  std::string problem;
  if (!ReadFen(words[0], board, &problem))
    return Refuse("\"" + words[0] + "\" is no position" + (problem.empty() ? "" : " (" + problem + ")"));

  long long found = 0;
  bool failed = false;
  for (std::size_t f = 1; f < words.size(); ++f) {
    const std::string& path = words[f];
    Collection collection;
    std::string message;
    if (OpenCollection(path, options, collection, message) != OpenOutcome::kOpened) {
      std::fprintf(stderr, "find-position: %s\n", message.c_str());
      failed = true;
      continue;
    }
    // A refused game cannot be searched; it is named, so that nothing is left out unseen.
    for (const CollectionGame& game : collection.games)
      if (game.Refused())
        std::fprintf(stderr, "%s game %d refused: %s\n", path.c_str(), game.entry.number,
                     game.reading.refusal.c_str());
    for (const PositionHit& hit : FindPosition(collection, board, reversed)) {
      const std::string move = hit.next == kNoMove ? "end" : PdnMoveText(hit.next);
      std::printf("%s %u %s ply %d%s\n", path.c_str(), hit.game + 1, move.c_str(), hit.ply,
                  hit.reversed ? " colours-reversed" : "");
      ++found;
    }
  }
  std::printf("%lld game%s found\n", found, found == 1 ? "" : "s");
  return failed ? 1 : 0;
}

}  // namespace korvel::tool
