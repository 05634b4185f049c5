#include "commands/training_positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::TempFolder;

class TrainingPositions : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = (folder_.path() / name).string();
    std::ofstream(path) << text;
    return path;
  }
  std::vector<std::string> Fens() const {
    std::vector<std::string> fens;
    for (const TrainingPosition& p : positions_) fens.push_back(WriteFen(p.position));
    return fens;
  }

  TempFolder folder_;
  std::vector<TrainingPosition> positions_;
  int skipped_ = -1;
};

TEST_F(TrainingPositions, LeavesOutPositionsWithACaptureToMakeAndSmallEndings) {
  const std::string single = File("a.pdn", "[Result \"0-1\"] 1. 11-15 22-18 2. 15x22 25x18 0-1");
  // Five pieces: the capture leaves four, and positions of four pieces are never taken.
  const std::string small = File("b.pdn", "[FEN \"W:W30,31,32:B1,5\"] 30-26 1-6 26-22 6-10 22-18 0-1");
  const std::string ending = File("c.pdn", "[FEN \"B:W18,28:B1,3,14\"] 14x23 28-24 *");
  EXPECT_EQ(ReadTrainingPositions({single, small, ending}, positions_, &skipped_, nullptr), 3);
  EXPECT_EQ(skipped_, 0);
  EXPECT_EQ(Fens(),
            (std::vector<std::string>{"W:W24,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,10,9,15.",
                                      "B:W18,24,23,21,28,27,26,32,31,30,29:B4,3,2,1,8,7,6,5,12,10,9.",
                                      "B:W26,32,31:B1,5.", "W:W26,32,31:B6,5.", "B:W22,32,31:B6,5.",
                                      "W:W22,32,31:B5,10.", "B:W18,32,31:B5,10."}));
  // Only a Result tag gives a result; the closing token of the second game does not.
  const float labels[] = {0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  for (std::size_t i = 0; i < positions_.size(); ++i) EXPECT_EQ(positions_[i].label, labels[i]) << i;
}

TEST_F(TrainingPositions, CountsIllegalGamesAsSkippedAndPassesOverUnreadableFiles) {
  const std::string games = File("a.pdn", "11-15 23-19 1-0\n11-15 11-15 0-1\n9-13 *\n23-19 *");
  EXPECT_EQ(
      ReadTrainingPositions({"missing.pdn", games, folder_.path().string()}, positions_, &skipped_, nullptr),
      2);
  EXPECT_EQ(skipped_, 2);
  EXPECT_EQ(positions_.size(), 3u);
}

TEST_F(TrainingPositions, LabelsAreTheResultOrABlendWithTheNextMovesEvaluation) {
  const std::string games =
      File("a.pdn", "[Result \"1-0\"] 11-15 {eval 1} 23-19 {eval 0} 8-11 {eval 50} 22-17 {eval -3000} 1-0");
  // The position after move i takes the evaluation of move i + 1, the move played from it; the
  // last position has no next move and keeps the plain result.
  const double nextEval[] = {0, 50, -3000};
  const double scale = 256.0 / 3.0;
  for (const float weight : {1.0f, 0.5f, 0.0f, 0.25f}) {
    positions_.clear();
    LabelSettings settings;
    settings.resultWeight = weight;
    EXPECT_EQ(ReadTrainingPositions({games}, positions_, nullptr, &settings), 1);
    ASSERT_EQ(positions_.size(), 4u);
    EXPECT_EQ(settings.evalCount, weight < 1.0f ? 3 : 0) << weight;
    for (int i = 0; i < 3; ++i) {
      const double blended = weight + (1.0 - weight) / (1.0 + std::exp(-nextEval[i] / scale));
      EXPECT_NEAR(positions_[i].label, blended, 1e-6) << weight << " " << i;
    }
    EXPECT_EQ(positions_[3].label, 1.0f) << weight;
  }
  // Pinned points: an evaluation of 0 is an even game.
  positions_.clear();
  LabelSettings even;
  even.resultWeight = 0.0f;
  ReadTrainingPositions({games}, positions_, nullptr, &even);
  EXPECT_EQ(positions_[0].label, 0.5f);
  positions_.clear();
  LabelSettings half;
  ReadTrainingPositions({games}, positions_, nullptr, &half);
  EXPECT_EQ(positions_[0].label, 0.75f);
}

}  // namespace
}  // namespace korvel
