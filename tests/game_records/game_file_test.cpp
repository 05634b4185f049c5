#include "game_records/game_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/fen.h"
#include "game_records/pdn_reader.h"
#include "game_records/transcript.h"
#include "record_text.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::MovesText;
using testing::NewGame;
using testing::ReadWholeFile;
using testing::TempFolder;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(GameFile, SavedGameIsTheTranscriptByteForByteAndLoadsBack) {
  TempFolder folder;
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record, "[FEN \"B:W6,15,24,K30:B1,K3\"] 1x10x19x28 30-26 3-7 26-22", nullptr));
  const std::string path = (folder.path() / "game.pdn").string();
  ASSERT_TRUE(SaveGameFile(*record, path));
  const std::string bytes = ReadWholeFile(path);
  EXPECT_EQ(bytes, WriteTranscript(*record));
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
  EXPECT_EQ(bytes.back(), '*');

  auto loaded = NewGame();
  ASSERT_TRUE(LoadGameFile(*loaded, path));
  EXPECT_EQ(MovesText(*loaded), "1x10x19x28 30-26 3-7 26-22");
  EXPECT_EQ(WriteFen(loaded->startPosition), WriteFen(record->startPosition));
}

TEST(GameFile, SavingWhereNoFileCanBeCreatedFails) {
  TempFolder folder;
  auto record = NewGame();
  EXPECT_FALSE(SaveGameFile(*record, (folder.path() / "no such folder" / "game.pdn").string()));
  EXPECT_FALSE(SaveGameFile(*record, folder.path().string()));
}

TEST(GameFile, AnUnreadableFileLeavesTheRecordAsItWas) {
  TempFolder folder;
  auto record = NewGame();
  ASSERT_TRUE(ReadPdnGame(*record, "11-15 23-19", nullptr));
  EXPECT_FALSE(LoadGameFile(*record, (folder.path() / "missing.pdn").string()));
  EXPECT_FALSE(LoadGameFile(*record, folder.path().string()));  // a folder opens but cannot be read
  EXPECT_EQ(MovesText(*record), "11-15 23-19");
}

TEST(GameFile, LoadingTakesTheFirstGameAndKeepsTheMovesBeforeAnIllegalOne) {
  TempFolder folder;
  const struct {
    const char* text;
    const char* moves;
  } cases[] = {
      {"[Event \"a\"]\r\n1. 11-15 23-19 1-0\r\n\r\n[Event \"b\"]\r\n1. 9-14 *\r\n", "11-15 23-19"},
      {"1. 11-15 23-19 2. 23-18 *", "11-15 23-19"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::filesystem::path path = folder.path() / "game.pdn";
    WriteFile(path, c.text);
    auto record = NewGame();
    ASSERT_TRUE(ReadPdnGame(*record, "9-13", nullptr));
    EXPECT_TRUE(LoadGameFile(*record, path.string())) << c.text;
    EXPECT_EQ(MovesText(*record), c.moves) << c.text;
  }
}

}  // namespace
}  // namespace korvel
