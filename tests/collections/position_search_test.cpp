// A position search finds exactly the games a replay of every game finds: on a small file of the
// repository that always runs, and on the real-world collections beside the repository, where they
// are.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/fen.h"
#include "collection_support.h"
#include "game_records/pdn_move_text.h"
#include "support/board_fixtures.h"
#include "support/process.h"
#include "support/real_collections.h"

namespace korvel {
namespace {

using testing::ExpectSearchesMatchReplay;
using testing::Opened;
using testing::RealCollections;
using testing::TempFolder;

const std::string kSmall = std::string(KORVEL_TEST_DATA) + "/collections/small.pdn";

std::string Line(const Collection& collection, const PositionHit& hit) {
  return std::to_string(hit.game + 1) + " " + (hit.next == kNoMove ? "end" : PdnMoveText(hit.next)) +
         " ply " + std::to_string(hit.ply) + (hit.reversed ? " reversed" : "") +
         (collection.games[hit.game].Refused() ? " REFUSED" : "");
}

std::vector<std::string> Lines(const Collection& collection, const Board& board, bool reversed) {
  std::vector<std::string> lines;
  for (const PositionHit& hit : FindPosition(collection, board, reversed))
    lines.push_back(Line(collection, hit));
  return lines;
}

TEST(PositionSearch, FindsWhatAReplayOfEveryGameFindsInTheSmallCollection) {
  TempFolder folder;
  EXPECT_EQ(ExpectSearchesMatchReplay(Opened(kSmall, folder.path().string())), 26u);
}

// The games and moves by hand: the refused game that reaches the position is not among them, a
// game that reaches it with the colours reversed is found only when asked, and a game that comes
// back to a position is listed once, at the first time.
TEST(PositionSearch, ListsEachGameOnceWithTheMovePlayedNext) {
  TempFolder folder;
  const Collection collection = Opened(kSmall, folder.path().string());
  const Board afterTwo =
      testing::FromFen("B:W19,21,22,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,12,15");
  EXPECT_EQ(Lines(collection, afterTwo, false), (std::vector<std::string>{"1 8-11 ply 2", "2 9-13 ply 2"}));
  EXPECT_EQ(Lines(collection, afterTwo, true),
            (std::vector<std::string>{"1 8-11 ply 2", "2 9-13 ply 2", "6 24-20 ply 2 reversed"}));
  EXPECT_EQ(Lines(collection, testing::FromFen("B:WK32:BK1"), false),
            (std::vector<std::string>{"8 1-6 ply 0"}));
  // Where a game ends there is no next move.
  EXPECT_EQ(Lines(collection,
                  testing::FromFen("B:W18,21,23,24,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,12"), false),
            (std::vector<std::string>{"3 end ply 4"}));
  Board start;
  SetStartPosition(start);
  EXPECT_EQ(Lines(collection, start, false).size(), 4u);
}

TEST(PositionSearch, FindsWhatAReplayOfEveryGameFindsInTheRealCollections) {
  const std::filesystem::path folder = RealCollections();
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no collections at " << folder;
  TempFolder indexes;
  int files = 0;
  std::size_t positions = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".pdn") continue;
    SCOPED_TRACE(entry.path().filename().string());
    Collection collection;
    std::string message;
    CollectionOptions options;
    options.indexFolder = indexes.path().string();
    ASSERT_EQ(OpenCollection(entry.path().string(), options, collection, message), OpenOutcome::kOpened)
        << message;
    positions += ExpectSearchesMatchReplay(collection);
    // The draughts game of the set, on a 10x10 board, is no checkers game: refused, not read.
    if (entry.path().filename().string().starts_with("NEGATIVE")) {
      for (const CollectionGame& game : collection.games) EXPECT_TRUE(game.Refused()) << game.entry.number;
    }
    ++files;
  }
  EXPECT_GT(files, 0);
  EXPECT_GT(positions, 0u);
}

// Tinsley's games as the window and the tool see them: every one of the 724 is listed, the one
// the reader refuses with the line and move where it stops, and all the others begin from the
// standard start.
TEST(PositionSearch, ListsEveryGameOfTinsleysCollectionAndWhyOneIsRefused) {
  const std::filesystem::path file = RealCollections() / "cb_tinsley.pdn";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
  TempFolder indexes;
  const Collection collection = Opened(file.string(), indexes.path().string());
  ASSERT_EQ(collection.games.size(), 724u);
  std::vector<std::string> refused;
  for (const CollectionGame& game : collection.games)
    if (game.Refused()) refused.push_back(std::to_string(game.entry.number) + ": " + game.reading.refusal);
  EXPECT_EQ(refused, (std::vector<std::string>{"541: line 5588: move 62 (Black's), \"32-28\", isn't legal"}));
  Board start;
  SetStartPosition(start);
  EXPECT_EQ(FindPosition(collection, start).size(), 723u);
}

}  // namespace
}  // namespace korvel
