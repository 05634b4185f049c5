#pragma once
// Test support for the collections: opening a collection with its index kept in a folder of the
// test's own, and what a plain replay of every game of the file finds, to hold the index's
// answers against.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "collections/collection.h"
#include "collections/position_search.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"

namespace korvel::testing {

inline Collection Opened(const std::string& path, const std::string& indexFolder) {
  Collection collection;
  std::string message;
  CollectionOptions options;
  options.indexFolder = indexFolder;
  EXPECT_EQ(OpenCollection(path, options, collection, message), OpenOutcome::kOpened) << message;
  return collection;
}

struct ReplayHit {
  std::uint32_t game;
  int ply;
  Move next;
  bool operator==(const ReplayHit&) const = default;
};

// The file's games as the plain splitter cuts its bytes, read here on their own: what a replay
// goes by, so that it does not take the collection's own list of games on trust.
inline std::vector<std::string> GameTextsOfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return SplitPdnGames(bytes.str());
}

// Every game of the file cut from its bytes again and replayed move by move, without the
// collection's list or its index: for each position, the games that reach it with the ply and
// move of the first time. The collection lists the same games (none dropped, none added), each
// refused exactly when the reader refuses it.
inline std::map<PositionKey, std::vector<ReplayHit>> ReplayEveryGame(const Collection& collection) {
  std::map<PositionKey, std::vector<ReplayHit>> found;
  const std::vector<std::string> texts = GameTextsOfFile(collection.path);
  EXPECT_EQ(collection.games.size(), texts.size()) << collection.path;
  auto record = std::make_unique<GameRecord>();
  for (std::uint32_t g = 0; g < texts.size() && g < collection.games.size(); ++g) {
    EXPECT_EQ(collection.GameText(g), texts[g]) << "game " << g + 1;
    const bool read = ReadWholePdnGame(*record, texts[g], nullptr) == PdnGameStatus::kRead;
    EXPECT_EQ(read, !collection.games[g].Refused()) << "game " << g + 1;
    if (!read) continue;
    Board board = record->startPosition;
    for (int ply = 0;; ++ply) {
      const Move next = record->moves[ply];
      std::vector<ReplayHit>& hits = found[KeyOf(board)];
      if (hits.empty() || hits.back().game != g) hits.push_back({g, ply, next});
      if (next == kNoMove) break;
      ApplyMove(board, next);
    }
  }
  return found;
}

inline std::vector<ReplayHit> AsReplayHits(const std::vector<PositionHit>& hits, bool reversed) {
  std::vector<ReplayHit> plain;
  for (const PositionHit& hit : hits)
    if (hit.reversed == reversed) plain.push_back({hit.game, hit.ply, hit.next});
  return plain;
}

// The index's answer for every position the replay found, as is and with the colours reversed,
// is the replay's; and the index holds no position the replay did not find. Returns the number of
// positions checked.
inline std::size_t ExpectSearchesMatchReplay(const Collection& collection) {
  const std::map<PositionKey, std::vector<ReplayHit>> replay = ReplayEveryGame(collection);
  EXPECT_EQ(collection.positions.keys.size(), replay.size());
  std::size_t checked = 0;
  for (const auto& [key, hits] : replay) {
    const std::vector<PositionHit> found = FindPosition(collection, BoardOf(key), true);
    EXPECT_EQ(AsReplayHits(found, false), hits) << WriteFen(BoardOf(key));
    const PositionKey reversed = ReversedColours(key);
    const auto twin = replay.find(reversed);
    const std::vector<ReplayHit> expected =
        reversed == key || twin == replay.end() ? std::vector<ReplayHit>{} : twin->second;
    EXPECT_EQ(AsReplayHits(found, true), expected) << "reversed " << WriteFen(BoardOf(key));
    // A position no game reaches is found in none.
    if (twin == replay.end()) {
      EXPECT_TRUE(FindPosition(collection, BoardOf(reversed)).empty());
    }
    ++checked;
  }
  return checked;
}

}  // namespace korvel::testing
