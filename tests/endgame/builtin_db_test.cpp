// The built-in database as the program carries it: loading, its counts, and its agreement with
// the rules of the game as the board code plays them.
#include "endgame/builtin_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "builtin_positions.h"
#include "endgame/archive_reader.h"
#include "endgame/archive_writer.h"
#include "endgame/builtin_archive.h"
#include "endgame/builtin_index.h"
#include "support/board_fixtures.h"
#include "support/process.h"

namespace korvel {
namespace {

constexpr const char* kNoFile = "/nonexistent/database.pcd";

class BuiltinDb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EndgameDb db;
    LoadBuiltinDbFrom(kNoFile, db);
    ASSERT_TRUE(db.loaded);
  }
  static void TearDownTestSuite() { ReleaseBuiltinDb(); }
};

using testing::FromFen;

int WinnerFor(int side) { return side == kBlack ? kDbBlackWins : kDbWhiteWins; }

TEST_F(BuiltinDb, CountsOverAllLegalPositionsMatchTheGame) {
  const long long expected[5][3] = {
      {}, {}, {1'118, 1'118, 4'740}, {187'555, 187'555, 16'954}, {968'024, 968'024, 3'389'816}};
  for (int pieces = 2; pieces <= 4; ++pieces) {
    long long counts[4] = {};
    testing::ForEachDbPosition(pieces, [&](const Board& board) { ++counts[ProbeBuiltinDb(board)]; });
    EXPECT_EQ(counts[kDbBlackWins], expected[pieces][0]) << pieces;
    EXPECT_EQ(counts[kDbWhiteWins], expected[pieces][1]) << pieces;
    EXPECT_EQ(counts[kDbDraw], expected[pieces][2]) << pieces;
    EXPECT_EQ(counts[kDbUnknown], 0) << pieces;
  }
}

// Won when some move reaches a position lost for the opponent or takes the last piece; lost
// when every move reaches a position won by the opponent, or there is no move; drawn otherwise.
int ValueFromMoves(const Board& board) {
  const int mover = board.sideToMove;
  MoveList list;
  GenerateMoves(board, list);
  bool allLose = true;
  for (int i = 0; i < list.count; ++i) {
    Board child = board;
    ApplyMove(child, list.moves[i]);
    const int value = child.pieceCount[mover ^ 1] == 0 ? WinnerFor(mover) : ProbeBuiltinDb(child);
    if (value == WinnerFor(mover)) return value;
    if (value != WinnerFor(mover ^ 1)) allLose = false;
  }
  return allLose ? WinnerFor(mover ^ 1) : kDbDraw;
}

TEST_F(BuiltinDb, EveryValueAgreesWithTheValuesAfterEachMove) {
  // All two- and three-piece positions and every 5th four-piece one (about 1,065,000).
  const struct { int pieces, stride; } runs[] = {{2, 1}, {3, 1}, {4, 5}};
  for (const auto& run : runs) {
    long long checked = 0, wrong = 0;
    testing::ForEachDbPosition(
        run.pieces,
        [&](const Board& board) {
          ++checked;
          if (ProbeBuiltinDb(board) != ValueFromMoves(board) && ++wrong <= 5)
            ADD_FAILURE() << WriteFen(board) << " stored " << ProbeBuiltinDb(board) << " but moves give "
                          << ValueFromMoves(board);
        },
        run.stride);
    EXPECT_EQ(wrong, 0) << run.pieces;
    EXPECT_GT(checked, 6'000);
  }
}

TEST_F(BuiltinDb, TheTurnedPositionWithColoursExchangedHasTheExchangedValue) {
  const int exchanged[4] = {kDbDraw, kDbWhiteWins, kDbBlackWins, kDbUnknown};
  for (const auto& [pieces, stride] : {std::pair{2, 1}, {3, 1}, {4, 7}}) {
    long long wrong = 0;
    testing::ForEachDbPosition(
        pieces,
        [&](const Board& board) {
          if (ProbeBuiltinDb(testing::Turned(board)) != exchanged[ProbeBuiltinDb(board)]) ++wrong;
        },
        stride);
    EXPECT_EQ(wrong, 0) << pieces;
  }
}

TEST_F(BuiltinDb, AnswersKnownPositions) {
  const struct {
    const char* fen;
    int value;
  } cases[] = {
      {"B:WK22:BK18.", kDbBlackWins},  // Black to move takes the lone White king
      {"W:WK22:BK18.", kDbWhiteWins},  // and White to move takes the Black one
      {"B:WK1:BK32.", kDbDraw},        // one king each, far apart
      {"W:W:BK18.", kDbBlackWins},     // no White pieces
      {"B:WK5:B.", kDbWhiteWins},      // no Black pieces
      {"B:WK5:B1,2,3.", kDbUnknown},   // three pieces on a side: no table
      {"W:WK1:B29.", kDbDraw},         // a Black man on its crowning row: illegal, entry 0
  };
  // PlacedBoard: the last case is a board no game reaches, which ReadFen refuses.
  for (const auto& c : cases) EXPECT_EQ(ProbeBuiltinDb(testing::PlacedBoard(c.fen)), c.value) << c.fen;
}

TEST(BuiltinDbTables, HoldZeroWhereNoPositionReachesAndNeverUnknown) {
  const std::span<const std::uint8_t> archive = BuiltinDatabaseArchive();
  const struct {
    const char* name;
    int pieces;
    std::uint32_t entries;
  } tables[] = {{"2pc.cdb", 2, kTwoPieceEntries},
                {"3pc.cdb", 3, kThreePieceEntries},
                {"4pc.cdb", 4, kFourPieceEntries}};
  for (const auto& table : tables) {
    std::vector<std::uint8_t> bytes(table.entries / 4 + 1);
    ASSERT_EQ(ReadArchiveEntry(archive.data(), archive.size(), table.name, bytes.data(), bytes.size()),
              kArchiveEntryDecoded);
    std::vector<bool> reached(table.entries);
    testing::ForEachDbPosition(table.pieces, [&](const Board& board) {
      bool mirrored = false;
      int pieces = 0;
      reached[BuiltinDbIndex(board, mirrored, pieces)] = true;
    });
    long long unreachedNonZero = 0, unknown = 0, reachedCount = 0;
    for (std::uint32_t n = 0; n < table.entries; ++n) {
      const int value = PackedEntry(bytes.data(), n);
      if (value == kDbUnknown) ++unknown;
      if (reached[n]) ++reachedCount;
      if (!reached[n] && value != 0) ++unreachedNonZero;
    }
    EXPECT_EQ(unknown, 0) << table.name;
    EXPECT_EQ(unreachedNonZero, 0) << table.name;
    EXPECT_GT(reachedCount, 0) << table.name;
  }
}

// The committed archive's entries, with their data as stored.
struct StoredEntry {
  std::string name;
  std::vector<std::uint8_t> data;
};

std::vector<StoredEntry> StoredEntries(std::span<const std::uint8_t> archive) {
  std::vector<StoredEntry> entries;
  std::size_t at = 0;
  while (at + 8 <= archive.size()) {
    const std::size_t nameLength = archive[at + 2] | (archive[at + 3] << 8);
    const std::size_t dataLength = archive[at + 4] | (archive[at + 5] << 8) | (archive[at + 6] << 16) |
                                   (std::size_t{archive[at + 7]} << 24);
    const auto name = archive.begin() + at + 8;
    const auto data = name + nameLength;
    entries.push_back({std::string(name, name + nameLength - 1), {data, data + dataLength}});
    at += 8 + nameLength + dataLength;
  }
  EXPECT_EQ(at, archive.size());
  return entries;
}

TEST(BuiltinDbArchive, HoldsThreeEntriesThatReencodeToThemselves) {
  const std::span<const std::uint8_t> archive = BuiltinDatabaseArchive();
  const std::vector<StoredEntry> entries = StoredEntries(archive);
  ASSERT_EQ(entries.size(), 3u);
  const struct {
    const char* name;
    std::size_t decodedSize;
  } expected[] = {{"2pc.cdb", 2'048}, {"3pc.cdb", 98'304}, {"4pc.cdb", 1'044'223}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].name, expected[i].name);
    const std::size_t size = expected[i].decodedSize;
    // Exactly this long: one byte less does not hold it.
    std::vector<std::uint8_t> bytes(size);
    ASSERT_EQ(ReadArchiveEntry(archive.data(), archive.size(), expected[i].name, bytes.data(), size - 1),
              kArchiveEntryUndecodable);
    ASSERT_EQ(ReadArchiveEntry(archive.data(), archive.size(), expected[i].name, bytes.data(), size),
              kArchiveEntryDecoded);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(EncodeArchiveData(bytes, again));
    EXPECT_EQ(again, entries[i].data) << expected[i].name;
    if (i == 2) {
      EXPECT_EQ(bytes.back(), 0) << "the four-piece entry closes with a zero byte";
    }
  }
}

TEST(BuiltinDbLoading, UsesTheProgramsCopyWhenTheFileIsAbsentOrEmpty) {
  testing::TempFolder folder;
  const std::string empty = (folder.path() / "database.pcd").string();
  std::ofstream(empty).close();
  for (const std::string& path : {std::string(kNoFile), empty}) {
    EndgameDb db;
    db.driver = &db;
    LoadBuiltinDbFrom(path, db);
    EXPECT_TRUE(db.loaded) << path;
    EXPECT_TRUE(db.builtIn) << path;
    EXPECT_EQ(db.maxPieces, 4);
    EXPECT_EQ(db.maxWhite, 2);
    EXPECT_EQ(db.maxBlack, 2);
    EXPECT_EQ(db.kind, kDbKindBuiltIn);
    EXPECT_EQ(db.driver, nullptr);
    EXPECT_EQ(ProbeBuiltinDb(FromFen("B:WK22:BK18.")), kDbBlackWins);
  }
  ReleaseBuiltinDb();
}

void WriteArchive(const std::string& path, const std::vector<std::uint8_t>& archive) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
}

TEST(BuiltinDbLoading, ReadsAFileInPlaceOfTheProgramsCopy) {
  testing::TempFolder folder;
  const std::string path = (folder.path() / "database.pcd").string();
  // Tables that call everything a draw tell the file's contents from the program's own.
  std::vector<std::uint8_t> archive;
  ASSERT_TRUE(AppendArchiveEntry(archive, "2pc.cdb", std::vector<std::uint8_t>(kTwoPieceBytes, 0)));
  ASSERT_TRUE(AppendArchiveEntry(archive, "3pc.cdb", std::vector<std::uint8_t>(kThreePieceBytes, 0)));
  ASSERT_TRUE(AppendArchiveEntry(archive, "4pc.cdb", std::vector<std::uint8_t>(kFourPieceEntryBytes, 0)));
  WriteArchive(path, archive);
  EndgameDb db;
  LoadBuiltinDbFrom(path, db);
  EXPECT_TRUE(db.loaded);
  EXPECT_FALSE(db.builtIn);
  EXPECT_EQ(ProbeBuiltinDb(FromFen("B:WK22:BK18.")), kDbDraw);
  ReleaseBuiltinDb();
}

TEST(BuiltinDbLoading, IsNotLoadedWhenAnEntryIsMissingOrDamaged) {
  testing::TempFolder folder;
  const std::string path = (folder.path() / "database.pcd").string();
  const std::span<const std::uint8_t> own = BuiltinDatabaseArchive();
  const std::vector<StoredEntry> entries = StoredEntries(own);
  std::vector<std::uint8_t> withoutFour;
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(AppendRawArchiveEntry(withoutFour, 1, entries[i].name, entries[i].data));
  std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
  for (const auto& bytes : {withoutFour, garbage}) {
    WriteArchive(path, bytes);
    EndgameDb db;
    LoadBuiltinDbFrom(path, db);
    EXPECT_FALSE(db.loaded);
    EXPECT_FALSE(db.builtIn);
    // Named, with what to do about it, rather than left as no database without a word.
    EXPECT_EQ(db.unusedFile, path +
                                 " is damaged: its archive cannot be decoded; remove it to use the program's "
                                 "own copy, or make it again with korvel-tool build-wld " +
                                 path);
  }
  ReleaseBuiltinDb();
}

// One changed byte can leave an entry that still decodes, only shorter than its table (offset 18
// of the committed archive does): the rest of the table would stay zero, a draw, and the
// database would call won positions draws. Every entry must decode to exactly its table's size.
TEST(BuiltinDbLoading, RefusesAnArchiveWhoseEntryDecodesToAnotherSize) {
  testing::TempFolder folder;
  const std::string path = (folder.path() / "database.pcd").string();
  const std::span<const std::uint8_t> own = BuiltinDatabaseArchive();
  const struct {
    const char* name;
    std::size_t size;
  } tables[] = {
      {"2pc.cdb", kTwoPieceBytes}, {"3pc.cdb", kThreePieceBytes}, {"4pc.cdb", kFourPieceEntryBytes}};
  std::vector<std::uint8_t> scratch(kFourPieceStorage);
  std::vector<std::size_t> shortening;
  for (std::size_t offset = 8; offset < 40; ++offset) {
    for (const std::uint8_t change : {0x01, 0x10, 0xFF}) {
      std::vector<std::uint8_t> damaged(own.begin(), own.end());
      damaged[offset] ^= change;
      bool sound = true;
      bool shorter = false;
      for (const auto& table : tables) {
        std::size_t decoded = 0;
        const int result = ReadArchiveEntry(damaged.data(), damaged.size(), table.name, scratch.data(),
                                            table.size, &decoded);
        sound &= result == kArchiveEntryDecoded && decoded == table.size;
        shorter |= result == kArchiveEntryDecoded && decoded < table.size;
      }
      if (shorter) shortening.push_back(offset);
      WriteArchive(path, damaged);
      EndgameDb db;
      LoadBuiltinDbFrom(path, db);
      EXPECT_EQ(db.loaded, sound) << "offset " << offset << " changed by " << int{change};
    }
  }
  // The damage this guards against does occur among these changes.
  EXPECT_NE(std::find(shortening.begin(), shortening.end(), 18u), shortening.end());
  ReleaseBuiltinDb();
}

TEST(BuiltinDbLoading, DoesNotReadAFileFarLargerThanAnyArchive) {
  testing::TempFolder folder;
  const std::filesystem::path path = folder.path() / "database.pcd";
  WriteArchive(path.string(), {1, 0, 8, 0});
  std::filesystem::resize_file(path, std::uintmax_t{65} << 20);  // sparse: costs no disk space
  EndgameDb db;
  LoadBuiltinDbFrom(path.string(), db);
  EXPECT_FALSE(db.loaded);
  EXPECT_FALSE(db.builtIn);
  EXPECT_EQ(db.unusedFile.rfind(path.string() + " cannot be read; remove it", 0), 0u) << db.unusedFile;
  ReleaseBuiltinDb();
}

// A spread of positions over the three tables, mirrored and not, both sides to move.
std::vector<Board> SamplePositions() {
  std::vector<Board> boards;
  for (int pieces = 2; pieces <= 4; ++pieces) {
    int n = 0;
    testing::ForEachDbPosition(pieces, [&](const Board& board) {
      if (n++ % 997 == 0) boards.push_back(board);
    });
  }
  return boards;
}

// The program's own copy is decoded by a thread of its own while searches may already probe; the
// answers must be those of the same archive decoded at load, for every thread, whether its first
// probe comes before the decoding is done or after.
TEST(BuiltinDbLoading, ProbesDuringTheDecodingOfTheProgramsCopyAnswerAsIfDecodedAtLoad) {
  testing::TempFolder folder;
  const std::string path = (folder.path() / "database.pcd").string();
  const std::span<const std::uint8_t> own = BuiltinDatabaseArchive();
  WriteArchive(path, std::vector<std::uint8_t>(own.begin(), own.end()));
  const std::vector<Board> boards = SamplePositions();
  ASSERT_GT(boards.size(), 4000u);

  EndgameDb fromFile;
  LoadBuiltinDbFrom(path, fromFile);
  ASSERT_TRUE(fromFile.loaded);
  ASSERT_FALSE(fromFile.builtIn);
  std::vector<int> expected;
  for (const Board& board : boards) expected.push_back(ProbeBuiltinDb(board));
  ASSERT_EQ(std::count(expected.begin(), expected.end(), kDbUnknown), 0);

  for (int round = 0; round < 3; ++round) {
    EndgameDb db;
    LoadBuiltinDbFrom(kNoFile, db);
    ASSERT_TRUE(db.loaded);
    ASSERT_TRUE(db.builtIn);
    constexpr int kThreads = 4;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        // Each thread starts at another place, so the first probes hit different tables.
        for (std::size_t k = 0; k < boards.size(); ++k) {
          const std::size_t i = (k + t * boards.size() / kThreads) % boards.size();
          wrong[t] += ProbeBuiltinDb(boards[i]) != expected[i];
        }
      });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "round " << round << " thread " << t;
  }
  ReleaseBuiltinDb();
}

// What happens to the tables between a load of the program's own copy and its first probe: a
// release or another load must win over the copy still being decoded.
TEST(BuiltinDbLoading, ReleaseOrReloadBeforeTheFirstProbeDropsTheWaitingCopy) {
  testing::TempFolder folder;
  const std::string drawsPath = (folder.path() / "database.pcd").string();
  std::vector<std::uint8_t> draws;
  ASSERT_TRUE(AppendArchiveEntry(draws, "2pc.cdb", std::vector<std::uint8_t>(kTwoPieceBytes, 0)));
  ASSERT_TRUE(AppendArchiveEntry(draws, "3pc.cdb", std::vector<std::uint8_t>(kThreePieceBytes, 0)));
  ASSERT_TRUE(AppendArchiveEntry(draws, "4pc.cdb", std::vector<std::uint8_t>(kFourPieceEntryBytes, 0)));
  WriteArchive(drawsPath, draws);
  const Board won = FromFen("B:WK22:BK18.");         // two pieces: Black wins
  const Board wonFour = FromFen("B:WK1,K2:BK31,K32.");  // four pieces

  EndgameDb db;
  LoadBuiltinDbFrom(kNoFile, db);
  ReleaseBuiltinDb();
  EXPECT_EQ(ProbeBuiltinDb(won), kDbUnknown);
  EXPECT_EQ(ProbeBuiltinDb(wonFour), kDbUnknown);

  LoadBuiltinDbFrom(kNoFile, db);
  LoadBuiltinDbFrom(drawsPath, db);
  ASSERT_TRUE(db.loaded);
  EXPECT_EQ(ProbeBuiltinDb(won), kDbDraw);
  EXPECT_EQ(ProbeBuiltinDb(wonFour), kDbDraw);

  // And back: the program's copy replaces the file's tables at its first probe.
  LoadBuiltinDbFrom(kNoFile, db);
  EXPECT_EQ(ProbeBuiltinDb(won), kDbBlackWins);
  ReleaseBuiltinDb();
}

// The decoding of the program's own copy is given up when the process ends or the database is
// released before it is done: an entry given up on is undecodable, one not given up on decodes.
TEST(BuiltinDbLoading, DecodingGivenUpReportsTheEntryUndecodable) {
  const std::span<const std::uint8_t> own = BuiltinDatabaseArchive();
  std::vector<std::uint8_t> bytes(kFourPieceStorage);
  for (const bool giveUp : {false, true}) {
    const std::atomic<bool> abandon{giveUp};
    std::size_t decoded = 0;
    const int result = ReadArchiveEntry(own.data(), own.size(), "4pc.cdb", bytes.data(), bytes.size(), &decoded,
                                        &abandon);
    EXPECT_EQ(result, giveUp ? kArchiveEntryUndecodable : kArchiveEntryDecoded);
    if (!giveUp) {
      EXPECT_EQ(decoded, kFourPieceEntryBytes);
    }
  }
}

TEST(BuiltinDbLoading, AnswersUnknownOnceReleased) {
  EndgameDb db;
  LoadBuiltinDbFrom(kNoFile, db);
  ASSERT_TRUE(db.loaded);
  ReleaseBuiltinDb();
  EXPECT_EQ(ProbeBuiltinDb(FromFen("B:WK22:BK18.")), kDbUnknown);
  EXPECT_EQ(ProbeBuiltinDb(FromFen("B:WK1,K2:BK31,K32.")), kDbUnknown);
}

}  // namespace
}  // namespace korvel
