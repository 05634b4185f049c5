#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/process.h"

namespace korvel {
namespace {

using testing::ReadWholeFile;
using testing::RunIn;
using testing::TempFolder;

const std::filesystem::path kResourceNets =
    std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "Nets24.knn";
const std::string kCannotSave =
    " : they need to be loaded, and in the form the nets file holds (see checkersNN)\n";

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SaveNets, WithoutAPathPrintsTheUsage) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets");
  EXPECT_EQ(result.output, "usage : savenets <out.knn>\n");
  EXPECT_EQ(result.exitCode, 1);
}

TEST(SaveNets, WritesTheBuiltInNetsAsTheCommittedNetsFile) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets out.knn");
  EXPECT_EQ(result.output, "saved 9 nets to out.knn\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadWholeFile(folder.path() / "out.knn"), ReadWholeFile(kResourceNets));
}

// Nets read from a nets file of our own, different from the built-in copy in one weight of
// net 0 and one of the Mid B net's second layer, come back out byte for byte.
TEST(SaveNets, WritesBackTheNetsItLoadedFromANetsFile) {
  TempFolder folder;
  std::string nets = ReadWholeFile(kResourceNets);
  ASSERT_EQ(nets.size(), 278454u);
  nets[12] = static_cast<char>(nets[12] ^ 0x5A);          // net 0, layer 0, weight 0
  nets[261000] = static_cast<char>(nets[261000] ^ 0x21);  // Mid B net, layer 1
  WriteFile(folder.path() / "Nets24.knn", nets);
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets again.knn");
  EXPECT_EQ(result.output, "saved 9 nets to again.knn\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadWholeFile(folder.path() / "again.knn"), nets);
}

TEST(SaveNets, RefusesNetsThatDidNotAllLoad) {
  TempFolder folder;
  // Cut in the middle of the Mid nets' blocks: nets 0 to 4 load, 5 to 8 do not.
  WriteFile(folder.path() / "Nets24.knn", ReadWholeFile(kResourceNets).substr(0, 251582));
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets out.knn");
  // The file was found: it is damaged, not missing.
  EXPECT_EQ(result.output, "Only 5 of 9 neural nets loaded: Nets24.knn is damaged or cut short.\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.knn"));
}

TEST(SaveNets, WithMoreThanOnePathPrintsTheUsage) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets out.knn extra.knn");
  EXPECT_EQ(result.output, "usage : savenets <out.knn>\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.knn"));
}

// A write that fails says so, and never removes what was there before: a previous nets file
// keeps its bytes (here the write meets a file size limit, as it would a full disk), a device
// stays (reached through a link, so that nothing outside the test's folder is at stake), and no
// temporary file is left behind.
TEST(SaveNets, AFailedWriteSaysSoAndRemovesNothing) {
  TempFolder folder;
  auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets no/out.knn");
  EXPECT_EQ(result.output, "Can't write no/out.knn\n");
  EXPECT_EQ(result.exitCode, 1);

  WriteFile(folder.path() / "out.knn", "previous nets");
  result =
      RunIn(folder.path(), "trap '' XFSZ; ulimit -f 8; " + std::string(KORVEL_BIN) + " savenets out.knn");
  EXPECT_EQ(result.output, "Can't write out.knn\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(ReadWholeFile(folder.path() / "out.knn"), "previous nets");

  if (std::filesystem::exists("/dev/full")) {  // every write to it fails
    std::filesystem::create_symlink("/dev/full", folder.path() / "device");
    result = RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets device");
    EXPECT_EQ(result.output, "Can't write device\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "device"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, std::filesystem::exists("/dev/full") ? 2 : 1);
}

// Small text nets: half sizes 16, second layers 16, every weight 0 except, when asked, the
// output bias of the Early W net, which then is no longer the negation of the B net's.
void WriteZeroTextNets(const std::filesystem::path& folder, bool spoilEarlyW) {
  std::filesystem::create_directory(folder / "NN");
  WriteFile(folder / "NN" / "CheckersPerspective.txt", "noking 16\nmid 16\nend 16\nhidden 16\n");
  const int lateEndParameters = 121 * 192 + 192 + 193 * 32 + 33 * 32 + 33;
  const int perspectiveParameters = 241 * 32 + 33 * 16 + 17 * 32 + 33;
  const char* names[] = {"CheckersLateEnd",   "CheckersEarlyB",    "CheckersEarlyW",
                         "CheckersEarlyMidB", "CheckersEarlyMidW", "CheckersMidB",
                         "CheckersMidW",      "CheckersEndB",      "CheckersEndW"};
  for (const char* name : names) {
    const std::string netName = name;
    const int count = netName == "CheckersLateEnd" ? lateEndParameters : perspectiveParameters;
    std::string text = "Layer 0\n";
    for (int i = 0; i < count - 1; ++i) text += "0 ";
    text += (spoilEarlyW && netName == "CheckersEarlyW") ? "1\n" : "0\n";
    WriteFile(folder / "NN" / (netName + "Weights.txt"), text);
  }
}

TEST(SaveNets, TurnsTextNetsInTheDerivableFormIntoANetsFile) {
  TempFolder text;
  WriteZeroTextNets(text.path(), false);
  auto result = RunIn(text.path(), std::string(KORVEL_BIN) + " savenets out.knn");
  EXPECT_EQ(result.output, "saved 9 nets to out.knn\n");
  EXPECT_EQ(result.exitCode, 0);
  // net 0: 8 + 4 blocks; header 36; three sets of 121 x 16; four phases of three blocks.
  const std::string written = ReadWholeFile(text.path() / "out.knn");
  EXPECT_EQ(written.size(),
            8u + 4 * 4 + 2 * 30689 + 36 + 3 * 121 * 16 * 2 + 4 * (3 * 4 + 2 * (528 + 544 + 33)));

  // Loaded back as the nets file, the same nets are written again.
  TempFolder binary;
  WriteFile(binary.path() / "Nets24.knn", written);
  result = RunIn(binary.path(), std::string(KORVEL_BIN) + " savenets again.knn");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadWholeFile(binary.path() / "again.knn"), written);
}

TEST(SaveNets, RefusesTextNetsWhoseWhiteNetIsNotDerivedFromItsBlackNet) {
  TempFolder folder;
  WriteZeroTextNets(folder.path(), true);
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets out.knn");
  EXPECT_EQ(result.output, "Can't save the nets to out.knn" + kCannotSave);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.knn"));
}

}  // namespace
}  // namespace korvel
