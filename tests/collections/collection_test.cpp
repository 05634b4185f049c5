// Opening a collection: its games listed with their tags, a game the reader refuses listed with
// the reason, the position index kept in the data folder and used again while the file stays as
// it was, built again when it changes, and never trusted when damaged.
#include "collections/collection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "collection_support.h"
#include "collections/index_file.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::Opened;
using testing::ReadWholeFile;
using testing::TempFolder;

// Tests that rewrite the collection work on a copy made by Copied. This shared file is opened in
// place only where nothing alters it.
const std::string kSmall = std::string(KORVEL_TEST_DATA) + "/collections/small.pdn";

// Copies the small collection into the test's folder and gives the path of the copy. copy_file
// throws when the target exists, so a second copy in one folder needs another name or a subfolder.
std::string Copied(const TempFolder& folder, const std::string& name = "games.pdn") {
  const std::filesystem::path to = folder.path() / name;
  std::filesystem::copy_file(kSmall, to);
  return to.string();
}

// Sets the file's time of change, so a test can change the bytes and keep the time or the reverse.
void SetModified(const std::string& path, const timespec& when) {
  // utimensat takes the access time first and the modification time second; both get the same
  // value.
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The nanosecond part comes along, so SetModified can put back exactly the time read here. The
// checks use EXPECT because gtest's ASSERT macros can't be used in a function that returns a
// value.
timespec Modified(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_mtim;
}

TEST(Collection, ListsEveryGameWithItsTagsAndTheRefusedOnesWithTheReason) {
  TempFolder folder;
  // The index goes to the temporary folder, which keeps the test data folder free of files written
  // by a run.
  const Collection collection = Opened(kSmall, folder.path().string());
  ASSERT_EQ(collection.games.size(), 8u);
  EXPECT_EQ(collection.name, "small.pdn");
  const CollectionGame& first = collection.games[0];
  EXPECT_EQ(first.entry.number, 1);
  EXPECT_EQ(first.entry.tags, (GameTags{"Club night", "2024.03.01", "Ann Avery", "Bob Brook"}));
  EXPECT_EQ(first.entry.result, GameResult::kBlackWins);
  EXPECT_EQ(first.reading.plies, 6);
  EXPECT_FALSE(first.Refused());
  EXPECT_EQ(collection.games[7].entry.result, std::nullopt);  // "*": no result
  EXPECT_EQ(collection.refusedCount, 2);
  // Each refusal is paired with its game number. The expected texts quote line numbers of
  // small.pdn, so adding or removing a line above those games changes them.
  std::vector<std::string> refused;
  for (const CollectionGame& game : collection.games)
    if (game.Refused()) refused.push_back(std::to_string(game.entry.number) + ": " + game.reading.refusal);
  EXPECT_EQ(refused, (std::vector<std::string>{
                         "5: line 33: move 2 (Black's), \"15-11\", isn't legal",
                         "7: line 45: the FEN tag holds no possible position (square 5 is named twice)"}));
}

TEST(Collection, KeepsTheIndexAndReadsItBackWhileTheFileStaysAsItWas) {
  TempFolder folder;
  const std::string path = Copied(folder);
  // The test doesn't create this folder; the first opening has to.
  const std::string indexes = (folder.path() / "indexes").string();
  const Collection built = Opened(path, indexes);
  EXPECT_FALSE(built.indexReused);
  ASSERT_FALSE(built.indexPath.empty());
  EXPECT_TRUE(std::filesystem::exists(built.indexPath));
  EXPECT_EQ(std::filesystem::path(built.indexPath).parent_path(), indexes);

  // Same path, same folder, file untouched: this time the positions come from the kept index and
  // must equal those built from the games.
  const Collection again = Opened(path, indexes);
  EXPECT_TRUE(again.indexReused);
  EXPECT_EQ(again.positions.keys, built.positions.keys);
  EXPECT_EQ(again.positions.occurrences, built.positions.occurrences);
  for (std::size_t g = 0; g < built.games.size(); ++g) {
    EXPECT_EQ(again.games[g].reading.refusal, built.games[g].reading.refusal);
    EXPECT_EQ(again.games[g].reading.plies, built.games[g].reading.plies);
  }
}

// The three things an index is checked against, one changed at a time: the bytes (same size,
// same time), the time alone, and the size (a game added, which is then found).
TEST(Collection, BuildsTheIndexAgainWhenTheFileChanges) {
  TempFolder folder;
  const std::string path = Copied(folder);
  const std::string indexes = (folder.path() / "indexes").string();
  Opened(path, indexes);
  // Taken before the rewrite, so that the old time can be put back afterwards.
  const timespec when = Modified(path);

  // The first game's last move, 17-13, becomes 17-14: the same size, and kept the same time.
  std::string text = ReadWholeFile(path);
  // Both moves are five characters long, so replacing one by the other leaves the file's size as
  // it was.
  const std::size_t move = text.find("17-13");
  text.replace(move, 5, "17-14");
  // The stream is a temporary that closes at the end of the statement. The bytes must be written
  // out before SetModified runs, or a later flush would give the file a new time again.
  std::ofstream(path, std::ios::binary) << text;
  SetModified(path, when);
  Collection changed = Opened(path, indexes);
  EXPECT_FALSE(changed.indexReused) << "same size and time, other bytes";
  testing::ExpectSearchesMatchReplay(changed);
  // The opening before this one stored an index for the changed bytes, so a further opening with
  // nothing altered reuses it.
  EXPECT_TRUE(Opened(path, indexes).indexReused);

  timespec later = when;
  // A whole minute, so that the new time differs even where a file system stores times coarsely.
  later.tv_sec += 60;
  SetModified(path, later);
  EXPECT_FALSE(Opened(path, indexes).indexReused) << "a new time";

  // The added game has no FEN tag, so it begins at the start position. It becomes the ninth game,
  // index 8.
  std::ofstream(path, std::ios::binary | std::ios::app)
      << "\n[Event \"Added\"]\n[Result \"0-1\"]\n1. 10-14 22-18 0-1\n";
  const Collection grown = Opened(path, indexes);
  EXPECT_FALSE(grown.indexReused) << "a new size";
  ASSERT_EQ(grown.games.size(), 9u);
  testing::ExpectSearchesMatchReplay(grown);
  Board start;
  SetStartPosition(start);
  // Hits come in file order, as the comparison with the replay has just confirmed, so the added
  // game must be the last of them.
  const std::vector<PositionHit> hits = FindPosition(grown, start);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.back().game, 8u);
}

// An index file that is not what it should be (cut short, a byte changed, another file's) is
// passed over and built again, and the answers are the replay's.
TEST(Collection, BuildsAgainOverADamagedIndex) {
  TempFolder folder;
  const std::string path = Copied(folder);
  const std::string indexes = (folder.path() / "indexes").string();
  // Only the path is kept from this first opening, whose real work is to write the index that the
  // loop then damages.
  const std::string indexPath = Opened(path, indexes).indexPath;
  const std::string whole = ReadWholeFile(indexPath);
  // The third text keeps the full length and replaces just the byte at offset 63: 63 bytes, the
  // new one, then the rest from 64. A check of the size alone would let it through. The middle
  // text is spelled as std::string because a braced list in a range-for needs elements of one
  // type.
  for (const std::string& damaged : {whole.substr(0, whole.size() / 2), std::string("not an index"),
                                     whole.substr(0, 63) + '\x01' + whole.substr(64)}) {
    std::ofstream(indexPath, std::ios::binary | std::ios::trunc) << damaged;
    const Collection collection = Opened(path, indexes);
    EXPECT_FALSE(collection.indexReused);
    testing::ExpectSearchesMatchReplay(collection);
    // The collection itself hasn't changed, so the rebuilt index must match the first byte for
    // byte. It also means that each round starts from a whole index.
    EXPECT_EQ(ReadWholeFile(indexPath), whole) << "the index is written again whole";
  }
}

TEST(Collection, OpensWhereTheIndexCannotBeKeptAndSaysSo) {
  TempFolder folder;
  const std::string path = Copied(folder);
  // A folder can't be made beneath a regular file, whatever rights the user has, so this fails
  // even for root, where a read-only folder would not.
  const std::filesystem::path blocker = folder.path() / "a-file";
  std::ofstream(blocker) << "in the way";
  const Collection collection = Opened(path, (blocker / "indexes").string());
  EXPECT_TRUE(collection.indexPath.empty());
  EXPECT_NE(collection.indexNote.find("could not be kept"), std::string::npos) << collection.indexNote;
  // Searches use the positions held in memory, so they answer in full without a kept index.
  testing::ExpectSearchesMatchReplay(collection);
  // A folder given as "-" asks for no index to be kept.
  const Collection nowhere = Opened(path, "-");
  EXPECT_TRUE(nowhere.indexPath.empty());
  EXPECT_FALSE(nowhere.indexReused);
}

TEST(Collection, IndexLivesInTheUsersDataFolderUnderOneNamePerFile) {
  TempFolder folder;
  const std::string path = Copied(folder);
  const std::string other = (folder.path() / "other").string();
  std::filesystem::create_directories(other);
  // Same file name and same contents in another folder, so only the path can tell the two index
  // names apart.
  const std::string twin = other + "/games.pdn";
  std::filesystem::copy_file(path, twin);
  const std::string a = IndexPathFor(path, "/data"), b = IndexPathFor(twin, "/data");
  EXPECT_NE(a, b) << "two files of one name keep an index each";
  EXPECT_TRUE(a.starts_with("/data/games.pdn-")) << a;
  EXPECT_EQ(IndexPathFor(path, "/data"), a);
  // Points the default folder into the temporary one, so the opening below, which names no index
  // folder, doesn't write to the user's own data folder.
  setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
  EXPECT_EQ(CollectionIndexFolder(), folder.path().string() + "/korvel/collection-index");
  Collection collection;
  std::string message;
  ASSERT_EQ(OpenCollection(path, {}, collection, message), OpenOutcome::kOpened) << message;
  EXPECT_EQ(std::filesystem::path(collection.indexPath).parent_path(), CollectionIndexFolder());
  unsetenv("XDG_DATA_HOME");
}

TEST(Collection, RefusesWhatIsNoCollectionWithAMessage) {
  TempFolder folder;
  std::ofstream(folder.path() / "words.txt") << "no games here, only words\n";
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {(folder.path() / "missing.pdn").string(), "it doesn't exist"},
      {folder.path().string(), "it is a folder, not a file"},
      {(folder.path() / "words.txt").string(), "it holds no PDN game"},
  };
  // The braces in the call fill the first member of CollectionOptions, indexFolder, with "-". The
  // message is searched for the expected words rather than compared whole, so it may say more
  // around them.
  for (const auto& c : cases) {
    Collection collection;
    std::string message;
    EXPECT_EQ(OpenCollection(c.path, {"-"}, collection, message), OpenOutcome::kFailed) << c.path;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(Collection, StopsWhenCancelledAndReportsItsProgress) {
  TempFolder folder;
  const std::string path = Copied(folder);
  // Raised before the opening starts, so the outcome doesn't depend on timing. Cancelling has its
  // own outcome, apart from failure, and leaves no games in the collection.
  std::atomic<bool> cancel{true};
  Collection collection;
  std::string message;
  EXPECT_EQ(OpenCollection(path, {"-"}, collection, message, {}, &cancel), OpenOutcome::kCancelled);
  EXPECT_TRUE(collection.games.empty());

  // The same flag and the same collection serve again: a cancelled opening must not spoil the next
  // one.
  cancel = false;
  std::vector<double> fractions;
  const auto progress = [&](double fraction, const std::string&) { fractions.push_back(fraction); };
  ASSERT_EQ(OpenCollection(path, {"-"}, collection, message, progress, &cancel), OpenOutcome::kOpened);
  ASSERT_FALSE(fractions.empty());
  EXPECT_EQ(fractions.back(), 1.0);
  // Starts below any real fraction, so the first one passes. Negative reports are skipped without
  // touching it: -1, 0.2, -1, 0.5, 1.0 passes, while 0.5 followed by 0.2 fails.
  double last = -1;
  for (double fraction : fractions) {
    if (fraction < 0) continue;  // "cannot tell yet"
    EXPECT_GE(fraction, last);
    last = fraction;
  }
}

}  // namespace
}  // namespace korvel
