// Where the nets come from: text nets, a nets file in "engines" or the current folder, or the
// built-in copy, with the source label of each.
#include "nn/nets_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "nn/builtin_nets.h"
#include "nn/nn_test_support.h"
#include "nn/text_weights.h"
#include "support/process.h"

namespace korvel {
namespace {

// Runs the loader inside a fresh folder, as if the program had been started there.
class LoaderFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(
        std::filesystem::path(path).parent_path().empty() ? "." : std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  testing::TempFolder folder_;
  std::filesystem::path previous_;
};

std::vector<std::uint8_t> WithVersion3(std::vector<std::uint8_t> bytes) {
  const std::size_t version = 61402 + 4;
  bytes[version] = 3;
  return bytes;
}

TEST_F(LoaderFolder, WithoutFilesTheBuiltinCopyLoads) {
  NetSet set;
  EXPECT_EQ(LoadNets(set), 9);
  EXPECT_EQ(set.sourceLabel, "built in");
  EXPECT_EQ(set.Size(), 9);
  EXPECT_EQ(set.sharedCount, 12);
  EXPECT_EQ(set.int8Count, 8);
}

TEST_F(LoaderFolder, NetsFilesAreFoundInEnginesFirst) {
  const auto engines = nntest::RandomNetsFile(40, nntest::kBuiltinSizes, 1);
  const auto here = nntest::RandomNetsFile(41, {{224, 224, 192}, {32, 32, 32}}, 0);
  Write("Nets24.knn", here);
  NetSet set;
  EXPECT_EQ(LoadNets(set), 9);
  EXPECT_EQ(set.sourceLabel, "Nets24.knn");
  EXPECT_EQ(set[1].firstLayerSize, 448u);
  Write("engines/Nets24.knn", engines);
  EXPECT_EQ(LoadNets(set), 9);
  EXPECT_EQ(set.sourceLabel, "engines/Nets24.knn");
  EXPECT_EQ(set[1].firstLayerSize, 512u);
  EXPECT_EQ(LargestFirstLayerSize(set), 512);
}

TEST_F(LoaderFolder, UnreadableFilesFallBackOnlyWhenNothingCameOfThem) {
  const auto bytes = nntest::RandomNetsFile(42, nntest::kBuiltinSizes, 1);
  Write("engines/Nets24.knn", WithVersion3(bytes));
  NetSet set;
  EXPECT_EQ(LoadNets(set), 9);
  EXPECT_EQ(set.sourceLabel, "built in (engines/Nets24.knn isn't a nets file 2.4 reads)");
  // Damaged inside the Mid blocks: the file's nets stay, half of them unloaded.
  std::filesystem::remove("engines/Nets24.knn");
  const std::size_t midBlocks = 61438 + 154880 + 2 * 17582 + 1000;
  Write("Nets24.knn", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + midBlocks));
  EXPECT_EQ(LoadNets(set), 5);
  EXPECT_EQ(set.sourceLabel, "Nets24.knn");
  EXPECT_EQ(set.Size(), 9);
  EXPECT_EQ(LoadedNetCount(set), 5);
}

TEST_F(LoaderFolder, TextNetsWinOverAnyNetsFile) {
  Write("engines/Nets24.knn", nntest::RandomNetsFile(43, nntest::kBuiltinSizes, 1));
  // Text nets of the configured sizes, written from random nets.
  NetSet source;
  nntest::MakeUnsharedRandomSet(source, 44, {{64, 32, 16}, {16, 32, 48}}, false);
  std::filesystem::create_directories("NN");
  std::ofstream("NN/CheckersPerspective.txt")
      << "noking 64 mid 32 end 16\nhidden 16 hidden_mid 32 hidden_end 48\n";
  for (const auto& net : source.nets) ASSERT_TRUE(WriteTextWeights(*net, net->weightsPath));
  std::filesystem::remove("NN/CheckersMidWWeights.txt");
  NetSet set;
  EXPECT_EQ(LoadNets(set), 8);
  EXPECT_EQ(set.sourceLabel, "NN text nets");
  EXPECT_FALSE(set[6].loaded);
  EXPECT_FALSE(set.use8BitWeights);  // text mode consults no nets file for the flag
  EXPECT_EQ(set[7].firstLayerSize, 32u);
  EXPECT_EQ(set[8].layers[1].outputs, 48u);
  for (int n : {0, 1, 8})
    EXPECT_EQ(0, std::memcmp(set[n].parameters, source[n].parameters, set[n].parameterCount * 2));

  // Sizes the program cannot run: the perspective nets stay unloaded, net 0 still loads.
  std::ofstream("NN/CheckersPerspective.txt") << "noking 100 int8 1\n";
  EXPECT_EQ(LoadNets(set), 1);
  EXPECT_EQ(set.Size(), 9);
  EXPECT_EQ(set.sourceLabel, "NN text nets");
  EXPECT_TRUE(set.use8BitWeights);
}

}  // namespace
}  // namespace korvel
