#include "book/book_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/show_message.h"
#include "support/process.h"

namespace korvel {
namespace {

using Bytes = std::vector<unsigned char>;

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

// keyHigh 0x12345678, keyMid 0xABCC, value -2, keyLow 0x0001 (slot 1); then keyHigh 1, keyMid 0x0001
// (its lowest bit is the slot's bit 16: slot 0x10000), value 300, keyLow 0.
const Bytes kTwoRecords = {0x78, 0x56, 0x34, 0x12, 0xCC, 0xAB, 0xFE, 0xFF, 0x01, 0x00,
                           0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x2C, 0x01, 0x00, 0x00};

TEST_F(BookFileTest, RecordsAreLittleEndianKeysAndSignedValues) {
  WriteBytes(PathOf("in.obk"), kTwoRecords);
  auto book = std::make_unique<OpeningBook>();
  ASSERT_TRUE(LoadBook(*book, PathOf("in.obk")));
  EXPECT_EQ(messages, std::vector<std::string>{"2 Positions Loaded"});
  const std::map<std::uint64_t, int> expected = {{0x12345678ABCC0001ull, -2}, {0x0000000100010000ull, 300}};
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
    const std::uint64_t placed = i % 3 == 0 ? (key & ~std::uint64_t{0x1FFFF}) | (i % 7) : key;
    AddBookPosition(*book, placed, (i * 37) % 700 - 350, true);
  }
  AddBookPosition(*book, 0x00000000FFFFFFFFull, 32767, true);
  AddBookPosition(*book, 0xFFFFFFFF00000000ull, -32768, true);
  const auto before = Contents(*book);
  ASSERT_EQ(static_cast<int>(before.size()), book->positionCount);

  EXPECT_EQ(SaveBook(*book, PathOf(kBookFileName)), book->positionCount);
  EXPECT_EQ(std::filesystem::file_size(PathOf(kBookFileName)), 10u * book->positionCount);
  auto reloaded = std::make_unique<OpeningBook>();
  ASSERT_TRUE(LoadBook(*reloaded, PathOf(kBookFileName)));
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
  ASSERT_TRUE(LoadBook(*book, PathOf("in.obk")));
  EXPECT_EQ(messages, std::vector<std::string>{"3 Positions Loaded"});
  EXPECT_EQ(book->positionCount, 1);
  EXPECT_EQ(BookValue(*book, 0x0403020106050807ull), 2);
  // Loading does not empty the book first.
  ASSERT_TRUE(LoadBook(*book, PathOf("in.obk")));
  EXPECT_EQ(BookValue(*book, 0x0403020106050807ull), 4);
}

TEST_F(BookFileTest, TrailingPartialRecordIsIgnored) {
  for (const std::size_t extra : {1u, 5u, 9u}) {
    Bytes bytes = kTwoRecords;
    bytes.insert(bytes.end(), extra, 0x11);
    WriteBytes(PathOf("in.obk"), bytes);
    auto book = std::make_unique<OpeningBook>();
    messages.clear();
    ASSERT_TRUE(LoadBook(*book, PathOf("in.obk")));
    EXPECT_EQ(messages, std::vector<std::string>{"2 Positions Loaded"}) << extra;
    EXPECT_EQ(book->positionCount, 2) << extra;
  }
}

TEST_F(BookFileTest, MissingFileLoadsNothingAndSaysNothing) {
  auto book = std::make_unique<OpeningBook>();
  EXPECT_FALSE(LoadBook(*book, PathOf(kBookFileName)));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(book->positionCount, 0);

  WriteBytes(PathOf("empty.obk"), {});
  EXPECT_TRUE(LoadBook(*book, PathOf("empty.obk")));
  EXPECT_EQ(messages, std::vector<std::string>{"0 Positions Loaded"});
}

TEST_F(BookFileTest, SaveThatCannotCreateTheFileWritesNothing) {
  auto book = std::make_unique<OpeningBook>();
  AddBookPosition(*book, 0x1234, 1, true);
  EXPECT_EQ(SaveBook(*book, PathOf("no-such-folder/opening.obk")), 0);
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
    _exit(SaveBook(*book, path) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was reported as done";
  EXPECT_EQ(ReadBytes(path), kTwoRecords);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
}  // namespace korvel
