#include "book/book_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "book/builtin_book.h"
#include "platform/show_message.h"
#include "support/process.h"

namespace korvel {
namespace {

using Bytes = std::vector<unsigned char>;

// The bits a position key can have: no piece key and not the side key has bit 31 or bit 63.
constexpr std::uint64_t kAnyPositionKey = 0x7FFFFFFF7FFFFFFFull;

std::map<std::uint64_t, int> Contents(const OpeningBook& book) {
  std::map<std::uint64_t, int> contents;
  ForEachBookPosition(book, [&](std::uint64_t key, int value) { contents[key] = value; });
  return contents;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes ReadBytes(const std::filesystem::path& path) {
  const std::string text = testing::ReadWholeFile(path);
  return Bytes(text.begin(), text.end());
}

class BookFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageSink([this](const std::string& text) { messages.push_back(text); });
  }
  void TearDown() override { SetMessageSink(nullptr); }
  std::string PathOf(const char* name) const { return (folder.path() / name).string(); }

  testing::TempFolder folder;
  std::vector<std::string> messages;
};

// keyHigh 0x12345678, keyMid 0x2BCC, value -2, keyLow 0x0001 (slot 1); then keyHigh 1, keyMid 0x0001
// (its lowest bit is the slot's bit 16: slot 0x10000), value 300, keyLow 0.
const Bytes kTwoRecords = {0x78, 0x56, 0x34, 0x12, 0xCC, 0x2B, 0xFE, 0xFF, 0x01, 0x00,
                           0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x2C, 0x01, 0x00, 0x00};

TEST_F(BookFileTest, RecordsAreLittleEndianKeysAndSignedValues) {
  WriteBytes(PathOf("in.obk"), kTwoRecords);
  auto book = std::make_unique<OpeningBook>();
  ASSERT_EQ(LoadBook(*book, PathOf("in.obk")), BookLoadResult::kLoaded);
  EXPECT_EQ(messages, std::vector<std::string>{"2 Positions Loaded"});
  const std::map<std::uint64_t, int> expected = {{0x123456782BCC0001ull, -2}, {0x0000000100010000ull, 300}};
  EXPECT_EQ(Contents(*book), expected);

  // Saved slot by slot: slot 1 before slot 0x10000, byte for byte the same records.
  EXPECT_EQ(SaveBook(*book, PathOf("out.obk")), 2);
  EXPECT_EQ(ReadBytes(PathOf("out.obk")), kTwoRecords);
}

TEST_F(BookFileTest, SaveAndLoadKeepEveryPositionAndValue) {
  auto book = std::make_unique<OpeningBook>();
  std::uint64_t key = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 3000; ++i) {
    key = key * 6364136223846793005ull + 1442695040888963407ull;
    // Chains in a few slots, values of every size including heads of 100 and more.
    const std::uint64_t placed =
        (i % 3 == 0 ? (key & ~std::uint64_t{0x1FFFF}) | (i % 7) : key) & kAnyPositionKey;
    AddBookPosition(*book, placed, (i * 37) % 700 - 350, true);
  }
  AddBookPosition(*book, 0x000000007FFFFFFFull, 32767, true);
  AddBookPosition(*book, 0x7FFFFFFF00000000ull, -32768, true);
  const auto before = Contents(*book);
  ASSERT_EQ(static_cast<int>(before.size()), book->positionCount);

  EXPECT_EQ(SaveBook(*book, PathOf(kBookFileName)), book->positionCount);
  EXPECT_EQ(std::filesystem::file_size(PathOf(kBookFileName)), 10u * book->positionCount);
  auto reloaded = std::make_unique<OpeningBook>();
  ASSERT_EQ(LoadBook(*reloaded, PathOf(kBookFileName)), BookLoadResult::kLoaded);
  EXPECT_EQ(Contents(*reloaded), before);
  EXPECT_EQ(reloaded->positionCount, book->positionCount);
  EXPECT_EQ(messages.back(), std::to_string(book->positionCount) + " Positions Loaded");
}

TEST_F(BookFileTest, RepeatedRecordsAddToTheFirst) {
  // The same key three times: 5, then 0 (one step toward zero), then -2.
  Bytes bytes;
  for (const unsigned char value : {0x05, 0x00, 0xFE}) {
    const Bytes record = {0x01, 0x02, 0x03,  0x04,
                          0x05, 0x06, value, static_cast<unsigned char>(value & 0x80 ? 0xFF : 0),
                          0x07, 0x08};
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  WriteBytes(PathOf("in.obk"), bytes);
  auto book = std::make_unique<OpeningBook>();
  ASSERT_EQ(LoadBook(*book, PathOf("in.obk")), BookLoadResult::kLoaded);
  EXPECT_EQ(messages, std::vector<std::string>{"3 Positions Loaded"});
  EXPECT_EQ(book->positionCount, 1);
  EXPECT_EQ(BookValue(*book, 0x0403020106050807ull), 2);
  // Loading does not empty the book first.
  ASSERT_EQ(LoadBook(*book, PathOf("in.obk")), BookLoadResult::kLoaded);
  EXPECT_EQ(BookValue(*book, 0x0403020106050807ull), 4);
}

TEST_F(BookFileTest, TrailingPartialRecordIsIgnored) {
  for (const std::size_t extra : {1u, 5u, 9u}) {
    Bytes bytes = kTwoRecords;
    bytes.insert(bytes.end(), extra, 0x11);
    WriteBytes(PathOf("in.obk"), bytes);
    auto book = std::make_unique<OpeningBook>();
    messages.clear();
    ASSERT_EQ(LoadBook(*book, PathOf("in.obk")), BookLoadResult::kLoaded);
    EXPECT_EQ(messages, std::vector<std::string>{"2 Positions Loaded"}) << extra;
    EXPECT_EQ(book->positionCount, 2) << extra;
  }
}

TEST_F(BookFileTest, MissingFileLoadsNothingAndSaysNothing) {
  auto book = std::make_unique<OpeningBook>();
  EXPECT_EQ(LoadBook(*book, PathOf(kBookFileName)), BookLoadResult::kMissing);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(book->positionCount, 0);

  WriteBytes(PathOf("empty.obk"), {});
  EXPECT_EQ(LoadBook(*book, PathOf("empty.obk")), BookLoadResult::kLoaded);
  EXPECT_EQ(messages, std::vector<std::string>{"0 Positions Loaded"});
}

TEST_F(BookFileTest, SaveThatCannotCreateTheFileWritesNothing) {
  auto book = std::make_unique<OpeningBook>();
  AddBookPosition(*book, 0x1234, 1, true);
  EXPECT_EQ(SaveBook(*book, PathOf("no-such-folder/opening.obk")), kBookSaveFailed);
  EXPECT_TRUE(messages.empty());
}

TEST_F(BookFileTest, FailedWriteKeepsThePreviousBookFile) {
  const std::string path = PathOf(kBookFileName);
  WriteBytes(path, kTwoRecords);
  auto book = std::make_unique<OpeningBook>();
  for (std::uint64_t i = 1; i <= 1000; ++i) AddBookPosition(*book, i * 0x9E3779B97F4A7C15ull, 1, true);

  // A child process whose files may not grow past 100 bytes stands in for a full disk.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(SaveBook(*book, path) == kBookSaveFailed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was reported as done";
  EXPECT_EQ(ReadBytes(path), kTwoRecords);
  // Nothing left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

Bytes Record(std::uint64_t key, int value) {
  const auto v = static_cast<std::uint16_t>(value);
  return {static_cast<unsigned char>(key >> 32), static_cast<unsigned char>(key >> 40),
          static_cast<unsigned char>(key >> 48), static_cast<unsigned char>(key >> 56),
          static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 24),
          static_cast<unsigned char>(v),         static_cast<unsigned char>(v >> 8),
          static_cast<unsigned char>(key),       static_cast<unsigned char>(key >> 8)};
}

// Records of `count` keys spread over the slots, in slot order as every saved book has them.
Bytes Records(std::uint64_t first, int count, int value) {
  std::vector<std::uint64_t> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back((first + static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull) & kAnyPositionKey);
  std::stable_sort(keys.begin(), keys.end(), [](std::uint64_t a, std::uint64_t b) {
    return (a & (kBookSlots - 1)) < (b & (kBookSlots - 1));
  });
  Bytes bytes;
  for (const std::uint64_t key : keys) {
    const Bytes record = Record(key, value);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

Bytes Concatenated(const std::vector<Bytes>& parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

TEST(PositionKeys, OnlyKeysWithoutBits31And63CanBePositions) {
  const struct {
    std::uint64_t key;
    bool possible;
  } cases[] = {
      {0, true},
      {0x7FFFFFFF7FFFFFFFull, true},
      {0x123456782BCC0001ull, true},
      {0x8000000000000000ull, false},
      {0x0000000080000000ull, false},
      {0xFFFFFFFFFFFFFFFFull, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPossiblePositionKey(c.key), c.possible) << std::hex << c.key;
}

// Data that is not a book is refused as a whole: the book keeps exactly what it held, the reason is
// kept for the engine report, and the window hears it once.
TEST_F(BookFileTest, DataThatIsNotABookIsRefusedAndLeavesTheBookAsItWas) {
  const std::uint64_t kept = 0x0102030405060708ull;
  Bytes badSecond = Record(0x1111, 3);
  const Bytes bad = Record(0x8000000000001234ull, 1);
  badSecond.insert(badSecond.end(), bad.begin(), bad.end());
  const struct {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"key bit 63", Record(0x8000000000000001ull, 1), "record 1 has a key that no position has"},
      {"key bit 31", Record(0x0000000180000000ull, -1), "record 1 has a key that no position has"},
      {"good then bad", badSecond, "record 2 has a key that no position has"},
      {"random bytes",
       {0x13, 0x9A, 0xF0, 0x44, 0xE1, 0x07, 0x55, 0x82, 0xC3, 0x2D,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       "has a key that no position has"},
      {"one record too many", Records(7, kBookCapacity + 1, 1),
       "331073 records, more than the 331072 positions a book can hold"},
      // A book is saved slot by slot; records of slots 5 then 3 are no saved book.
      {"out of slot order",
       Concatenated({Record(0x0000000100000005ull, 1), Record(0x0000000100000003ull, 1)}),
       "record 2 comes out of the slot order every book is saved in"},
  };
  for (const auto& c : cases) {
    auto book = std::make_unique<OpeningBook>();
    AddBookPosition(*book, kept, 2, true);
    WriteBytes(PathOf("bad.obk"), c.bytes);
    messages.clear();
    EXPECT_EQ(LoadBook(*book, PathOf("bad.obk")), BookLoadResult::kDamaged) << c.name;
    EXPECT_EQ(Contents(*book), (std::map<std::uint64_t, int>{{kept, 2}})) << c.name;
    EXPECT_EQ(book->poolUsed, 0) << c.name;
    EXPECT_NE(book->refused.find(c.reason), std::string::npos) << c.name << ": " << book->refused;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].rfind(PathOf("bad.obk") + " is damaged and was not used: ", 0), 0u) << messages[0];
  }
}

// Text passes the key test (no ASCII byte has its top bit set) but is no book: a PDN file or a
// copy of the README named as the book is refused before it is used, and never written over.
TEST_F(BookFileTest, TextIsNoBookAndIsNeitherUsedNorWrittenOver) {
  const std::string pdn = "[Event \"club\"]\n[Result \"1-0\"]\n1. 11-15 23-19 2. 8-11 22-17 1-0\n";
  for (const std::string& text :
       {pdn, std::string("# Korvel Checkers\r\n\tplays checkers.\n"), std::string("ab")}) {
    const std::string path = PathOf("text.obk");
    WriteBytes(path, Bytes(text.begin(), text.end()));
    auto book = std::make_unique<OpeningBook>();
    AddBookPosition(*book, 0x1234, 1, true);
    messages.clear();
    EXPECT_EQ(LoadBook(*book, path), BookLoadResult::kDamaged) << text;
    EXPECT_EQ(Contents(*book), (std::map<std::uint64_t, int>{{0x1234, 1}})) << text;
    EXPECT_EQ(messages,
              std::vector<std::string>{path + " is not a book and was not used: it is text (a PDN file or "
                                              "other text file), not a book's records"});
    EXPECT_EQ(NotABookFile(path), "it is text (a PDN file or other text file), not a book's records");
    std::string problem;
    EXPECT_EQ(SaveBook(*book, path, &problem), kBookSaveFailed) << text;
    EXPECT_EQ(problem,
              path +
                  " is not a book (it is text (a PDN file or other text file), not a book's records), "
                  "so it was not written over");
    EXPECT_EQ(ReadBytes(path), Bytes(text.begin(), text.end()));
  }
  // Text bytes alone are no proof: whole records of them without a line end may be a book.
  WriteBytes(PathOf("tabs.obk"), Bytes(10, '\t'));
  EXPECT_EQ(NotABookFile(PathOf("tabs.obk")), "");
  // A book, an empty file and no file at all are books to write over.
  EXPECT_EQ(NotABookFile(PathOf("none.obk")), "");
  WriteBytes(PathOf("book.obk"), kTwoRecords);
  EXPECT_EQ(NotABookFile(PathOf("book.obk")), "");
  WriteBytes(PathOf("empty.obk"), {});
  EXPECT_EQ(NotABookFile(PathOf("empty.obk")), "");
  auto book = std::make_unique<OpeningBook>();
  AddBookPosition(*book, 0x1234, 1, true);
  EXPECT_EQ(SaveBook(*book, PathOf("book.obk")), 1);
  EXPECT_EQ(SaveBook(*book, PathOf("empty.obk")), 1);
}

TEST_F(BookFileTest, OnlyRegularFilesAreRead) {
  // A named pipe with no writer would block a plain open for ever; a folder has no records.
  ASSERT_EQ(mkfifo(PathOf("pipe.obk").c_str(), 0600), 0);
  std::filesystem::create_directory(PathOf("folder.obk"));
  for (const char* name : {"pipe.obk", "folder.obk"}) {
    auto book = std::make_unique<OpeningBook>();
    EXPECT_EQ(LoadBook(*book, PathOf(name)), BookLoadResult::kDamaged) << name;
    EXPECT_NE(book->refused.find("not a regular file"), std::string::npos) << book->refused;
    EXPECT_EQ(book->positionCount, 0);
  }
}

TEST_F(BookFileTest, AHugeFileIsRefusedByItsSize) {
  // 100 MB of zeros without the disk space: read no further than a book can hold, then refused.
  const std::string path = PathOf("huge.obk");
  WriteBytes(path, {});
  std::filesystem::resize_file(path, 100'000'000);
  auto book = std::make_unique<OpeningBook>();
  EXPECT_EQ(LoadBook(*book, path), BookLoadResult::kDamaged);
  EXPECT_NE(book->refused.find("10000000 records, more than"), std::string::npos) << book->refused;
  EXPECT_EQ(book->positionCount, 0);
}

TEST_F(BookFileTest, RecordsBeyondTheRoomLeftSayBookFullOnceAndAreNotUsed) {
  // Fill every head and all but 10 pool entries; a file of 11 new positions in used slots cannot fit,
  // one of 10 can.
  auto book = std::make_unique<OpeningBook>();
  for (int i = 0; i < kBookSlots + kBookPoolSize - 10; ++i) {
    const std::uint64_t slot = static_cast<std::uint64_t>(i % kBookSlots);
    const std::uint64_t layer = static_cast<std::uint64_t>(i / kBookSlots) + 1;
    AddBookPosition(*book, (layer << 32) | ((slot >> 16) << 16) | (slot & 0xFFFF), 1, true);
  }
  ASSERT_EQ(book->poolUsed, kBookPoolSize - 10);
  const int before = book->positionCount;
  WriteBytes(PathOf("eleven.obk"), Records(0x0000004000000000ull, 11, -1));
  messages.clear();
  EXPECT_EQ(LoadBook(*book, PathOf("eleven.obk")), BookLoadResult::kDamaged);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Book Full!"), 1);
  EXPECT_EQ(book->positionCount, before);
  EXPECT_EQ(book->poolUsed, kBookPoolSize - 10);
  EXPECT_NE(book->refused.find("do not fit"), std::string::npos) << book->refused;

  WriteBytes(PathOf("ten.obk"), Records(0x0000004000000000ull, 10, -1));
  messages.clear();
  EXPECT_EQ(LoadBook(*book, PathOf("ten.obk")), BookLoadResult::kLoaded);
  EXPECT_EQ(messages, std::vector<std::string>{"10 Positions Loaded"});
  EXPECT_EQ(book->positionCount, before + 10);
  EXPECT_EQ(book->poolUsed, kBookPoolSize);
}

TEST_F(BookFileTest, ThePoolGrowsOnlyAsChainsNeedIt) {
  auto book = std::make_unique<OpeningBook>();
  EXPECT_TRUE(book->poolBlocks.empty());
  // Two positions in one slot: the second takes the first pool entry and its block.
  AddBookPosition(*book, 0x0000000100000005ull, 1, true);
  EXPECT_TRUE(book->poolBlocks.empty());
  AddBookPosition(*book, 0x0000000200000005ull, 1, true);
  EXPECT_EQ(book->poolBlocks.size(), 1u);
  EXPECT_EQ(BookValue(*book, 0x0000000200000005ull), 1);
}
// The window saves the user's edits over the built-in book: loading that file on top of the
// built-in book, as every start does, gives back the book that was saved.
TEST_F(BookFileTest, TheUsersBookFileOnTopOfTheBuiltInBookGivesBackTheSavedBook) {
  auto book = std::make_unique<OpeningBook>();
  ASSERT_EQ(LoadBuiltinBook(*book), BookLoadResult::kLoaded);
  const auto builtIn = Contents(*book);
  AddBookPosition(*book, 0x0000123400005678ull, 1, true);
  AddBookPosition(*book, 0x0000123400005679ull, 0, true);  // a position kept with value 0
  if (!builtIn.empty()) {
    AddBookPosition(*book, builtIn.begin()->first, 3, true);             // a built-in value changed
    AddBookPosition(*book, std::next(builtIn.begin())->first, 0, true);  // and one stepped to zero
  }
  const int changes = builtIn.empty() ? 2 : 4;
  EXPECT_EQ(SaveUserBook(*book, PathOf(kBookFileName)), changes);

  auto restarted = std::make_unique<OpeningBook>();
  ASSERT_EQ(LoadBuiltinBook(*restarted), BookLoadResult::kLoaded);
  ASSERT_EQ(LoadBook(*restarted, PathOf(kBookFileName)), BookLoadResult::kLoaded);
  EXPECT_EQ(Contents(*restarted), Contents(*book));
  // Saved again with nothing changed: the same file.
  const Bytes first = ReadBytes(PathOf(kBookFileName));
  EXPECT_EQ(SaveUserBook(*restarted, PathOf(kBookFileName)), changes);
  EXPECT_EQ(ReadBytes(PathOf(kBookFileName)), first);
  EXPECT_EQ(SaveUserBook(*book, PathOf("no-such-folder/opening.obk")), kBookSaveFailed);
}

}  // namespace
}  // namespace korvel
