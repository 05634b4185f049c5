#pragma once
// A PDN collection opened for browsing and searching: the file's text, its games with their tags
// and how each read, and the index of the positions its games reach. The index is built on the
// first opening and kept in the user's data folder; later openings read it back, unless the file
// changed since (its size, its time or its bytes), and then build it again.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "collections/collection_index.h"
#include "game_records/game_list.h"

namespace korvel {

// The largest collection opened: some hundreds of thousands of games with an evaluation comment on
// every move. The text is held in memory beside its index.
inline constexpr std::size_t kMaxCollectionBytes = std::size_t{1} << 30;

struct CollectionGame {
  PdnGameEntry entry;   // number from 1, tags, result, where the game's text lies
  GameReading reading;  // plies read, the reader's verdict and its reason
  bool Refused() const { return reading.Refused(); }
};

struct Collection {
  std::string path;
  std::string name;  // the file's name without its folder
  std::string text;
  std::vector<CollectionGame> games;
  PositionIndex positions;
  IndexSource source;
  int refusedCount = 0;
  // Where the index is kept (empty when it is kept nowhere) and whether this opening read it from
  // there rather than building it.
  std::string indexPath;
  bool indexReused = false;
  std::string indexNote;  // why the index could not be kept, when it could not

  std::string_view GameText(std::size_t game) const {
    return std::string_view(text).substr(games[game].entry.offset, games[game].entry.length);
  }
};

struct CollectionOptions {
  // The folder the index is kept in: empty for the user's data folder (CollectionIndexFolder);
  // "-" keeps it nowhere, building it on every opening.
  std::string indexFolder;
  int threads = 0;  // threads that read the games: 0 for the processor's, at most 8
};

// How far an opening has come: a fraction from 0 to 1 (below 0 while it cannot tell) and what it
// is doing. Called from the opening's thread.
using CollectionProgress = std::function<void(double fraction, const std::string& stage)>;

enum class OpenOutcome { kOpened, kCancelled, kFailed };

// Opens the collection at `path` into `collection`. kFailed, with `message` saying why, when the
// file cannot be read or holds no PDN game; kCancelled as soon as `cancel` is seen set. A game the
// reader refuses is listed, marked refused with the reason, and its positions are not indexed.
OpenOutcome OpenCollection(const std::string& path, const CollectionOptions& options, Collection& collection,
                           std::string& message, const CollectionProgress& progress = {},
                           const std::atomic<bool>* cancel = nullptr);

// The folder indexes are kept in: UserDataFolder() + "/collection-index", or empty.
std::string CollectionIndexFolder();

// The index file of the collection at `path` in `folder`: the file's name and a hash of its full
// path, so that two files of one name in different folders keep an index each.
std::string IndexPathFor(const std::string& path, const std::string& folder);

}  // namespace korvel
