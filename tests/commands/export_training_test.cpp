/*
 * Checks how positions are sorted into phases and turned round, then runs exporttraining on small
 * PDN files and examines its report, its exit code and what it writes to NN. For the file contents
 * a test reads the same PDN with ReadTrainingPositions in its own process, and
 * ExpectFilesHoldThePositions builds the expected records from that phase by phase. This relies on
 * the reader, TrainingPhase and FlipColours being right, so the hand-written tables, report lines
 * and pinned labels check those independently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "commands/flip_colours.h"
#include "commands/input_bits.h"
#include "commands/training_phase.h"
#include "commands/training_positions.h"
#include "damaged_games.h"
#include "support/board_fixtures.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::ReadWholeFile;
using testing::RunIn;
using testing::TempFolder;

const std::string kTraining = std::string(KORVEL_TEST_DATA) + "/training/";
const std::string kPdn = std::string(KORVEL_TEST_DATA) + "/pdn/";
const std::string kUsage =
    "usage : exporttraining [--result-weight 0..1] [--eval-scale S] <file.pdn> [more files]  "
    "(writes to NN\\ in the current folder)\n";

using testing::FromFen;

// The numbers index kTrainingPhaseNames and do not follow the course of a game: 4 lies between 0
// and 2. From 9 pieces up a single king gives 1, while men alone give 4 at 9 and 16 pieces and 0
// in the fullest rows. At 8 and 7 pieces the phase is 2, from 6 down it is 3. A board without men
// has no phase, which is decided before the count matters.
TEST(TrainingPhase, SplitsPositionsByPiecesAndKingsInTheTablesOrder) {
  const struct {
    const char* fen;
    int phase;
  } cases[] = {
      {"B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.", 0},  // 24 men
      {"B:W16,21,22,23,24,25,26,27,28:B1,2,3,4,5,6,7,8,9.", 0},                    // 17 men
      {"B:W21,22,23,24,25,26,27,28:B1,2,3,4,5,6,7,8.", 4},                         // 16 men
      {"W:W21,22,23,24,25:B1,2,3,4.", 4},                                          // 9 men
      {"W:W21,22,23,24,K25:B1,2,3,4.", 1},                                         // 9 with a king
      {"B:WK21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.", 1},
      {"B:W21,22,23,K24:B1,2,3,K4.", 2},  // 8: kings do not matter any more
      {"B:W21,22,23:B1,2,3,K4.", 2},      // 7
      {"B:W21,22,23:B1,2,K4.", 3},        // 6
      {"W:W21:BK4.", 3},
      {"B:WK21,K22,K23:BK1,K2,K3,K4.", kNoTrainingPhase},  // kings only, whatever the count
      {"B:WK5,K6,K7,K8,K9,K10,K11,K12,K13:BK25,K26,K27,K28,K29,K30,K31,K32.", kNoTrainingPhase},
  };
  for (const auto& c : cases) EXPECT_EQ(TrainingPhase(FromFen(c.fen)), c.phase) << c.fen;
}

// Square n goes to 33 - n and the piece changes colour but keeps its rank: the White man on 21
// becomes a Black man on 12, the White king on 30 a Black king on 3. The start position maps to
// itself apart from the side to move.
TEST(FlipColours, ExchangesColoursTurnsTheBoardAndPassesTheMove) {
  const struct {
    const char* fen;
    const char* flipped;
  } cases[] = {
      {"B:W21,K30:B1,K12.", "W:W32,K21:B12,K3."},
      {"W:W5,6,K32:BK1,28.", "B:W5,K32:BK1,27,28."},
      {"B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.",
       "W:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12."},
  };
  for (const auto& c : cases) {
    const Board board = FromFen(c.fen);
    const Board flipped = FlipColours(board);
    EXPECT_TRUE(flipped == FromFen(c.flipped)) << c.fen << " -> " << WriteFen(flipped);
    EXPECT_TRUE(BoardIsConsistent(flipped)) << c.fen;
    // Turning twice must give back the board, since 33 - (33 - n) = n and the colours and the move
    // are exchanged twice.
    EXPECT_TRUE(FlipColours(flipped) == board) << c.fen;
  }
}

// Cuts the bytes into records of the given size, which must be above 0 or the loop would not
// advance. An incomplete record at the end is dropped: 250 bytes cut by 121 give two entries and
// lose 8 bytes, so callers have to compare the total size as well.
std::vector<std::string> Entries(const std::string& bytes, std::size_t size) {
  std::vector<std::string> entries;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) entries.push_back(bytes.substr(at, size));
  return entries;
}

std::vector<float> Labels(const std::string& bytes) {
  std::vector<float> labels;
  for (const std::string& entry : Entries(bytes, 4)) {
    // The file is little-endian; so is this machine.
    float label;
    // Copying the bytes avoids reading a float through a char pointer, which the language does not
    // allow and which could be misaligned.
    std::memcpy(&label, entry.data(), 4);
    labels.push_back(label);
  }
  return labels;
}

// Every phase's pair of files holds, for each collected position of the phase in order, the
// position's inputs with its label and then its flipped twin's inputs with 1 - label.
void ExpectFilesHoldThePositions(const TempFolder& folder, const std::vector<TrainingPosition>& positions) {
  for (int phase = 0; phase < kTrainingPhaseCount; ++phase) {
    const std::string name = kTrainingPhaseNames[phase];
    const std::string data = ReadWholeFile(folder.path() / "NN" / (name + "Data.dat"));
    const std::string labels = ReadWholeFile(folder.path() / "NN" / (name + "Labels.dat"));
    std::vector<std::string> expectedData;
    std::vector<float> expectedLabels;
    for (const TrainingPosition& entry : positions) {
      // A position with kings only matches none of the phases in this loop, so it is expected in
      // no file although the report counts it.
      if (TrainingPhase(entry.position) != phase) continue;
      expectedData.push_back(testing::ExpectedInputBytes(entry.position));
      expectedData.push_back(testing::ExpectedInputBytes(FlipColours(entry.position)));
      expectedLabels.push_back(entry.label);
      // A label is Black's share of the win, and the twin has the colours exchanged, so its label
      // is the rest up to 1: 0.75 becomes 0.25. The twin must follow its original directly, as
      // data and labels are paired by their place alone.
      expectedLabels.push_back(1.0f - entry.label);
    }
    // The sizes catch a cut-off last record, which Entries would silently leave out of the
    // comparisons below.
    EXPECT_EQ(data.size(), expectedData.size() * 121) << name;
    EXPECT_EQ(labels.size(), expectedLabels.size() * 4) << name;
    EXPECT_EQ(Entries(data, 121), expectedData) << name;
    EXPECT_EQ(Labels(labels), expectedLabels) << name;
  }
}

TEST(ExportTraining, WritesEachPhasesInputsAndLabelsWithTheFlippedTwins) {
  TempFolder folder;
  // The phases add up to 4 + 2 + 2 + 2 + 2 = 12 positions, two fewer than the 14 read, and the
  // twins double them to 24 records. The scale shown as 85.3 is 256 / 3 rounded to one decimal.
  const auto result =
      RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining " + kTraining + "phases.pdn");
  // Fourteen positions, two of them all kings: counted and averaged, but in no phase.
  EXPECT_EQ(
      result.output,
      "6 games read, 0 skipped (illegal move), 14 positions\n"
      "labels : 0.50 x result + 0.50 x sigmoid(eval / 85.3) for the 4 positions with an eval, the result for "
      "the rest. Average label 0.474 (1 = Black wins)\n"
      "  CheckersEarly          4 positions (8 records with the flipped copies) -> NN/CheckersEarlyData.dat\n"
      "  CheckersMid            2 positions (4 records with the flipped copies) -> NN/CheckersMidData.dat\n"
      "  CheckersEnd            2 positions (4 records with the flipped copies) -> NN/CheckersEndData.dat\n"
      "  CheckersLateEnd        2 positions (4 records with the flipped copies) -> "
      "NN/CheckersLateEndData.dat\n"
      "  CheckersEarlyMid       2 positions (4 records with the flipped copies) -> "
      "NN/CheckersEarlyMidData.dat\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadWholeFile(folder.path() / "NN" / "CheckersLateEndStruct.txt"), "121\n4\n192\n32\n32\n1\n");

  std::vector<TrainingPosition> positions;
  LabelSettings settings;
  // Settings left at their defaults must give the labels of a run without options. If the two
  // defaults drift apart, the comparison of the files fails.
  ReadTrainingPositions({kTraining + "phases.pdn"}, positions, nullptr, &settings);
  ExpectFilesHoldThePositions(folder, positions);
  // Pinned labels of the Early game (won by Black): the position after 23-19 is followed by a
  // move evaluated 0, so it gets 0.5 x 1 + 0.5 x 0.5; the last position keeps the result.
  const std::vector<float> early = Labels(ReadWholeFile(folder.path() / "NN" / "CheckersEarlyLabels.dat"));
  ASSERT_EQ(early.size(), 8u);
  // Labels alternate between a position and its twin, so position i, counted from 0, has its own
  // label at 2i and the twin's at 2i + 1. Indexes 2 and 3 are thus the second position, 6 and 7
  // the fourth.
  EXPECT_EQ(early[2], 0.75f);
  EXPECT_EQ(early[3], 0.25f);
  EXPECT_EQ(early[6], 1.0f);
  EXPECT_EQ(early[7], 0.0f);
}

// At weight 1 the evals have no say, so the report counts 0 positions with an eval although the
// same file has 4 of them at other weights. At weight 0 those 4 follow the eval alone: an eval of
// 0 gives 0.5 whoever won, and the positions without an eval still take the result.
TEST(ExportTraining, ResultWeightAndEvalScaleShapeTheLabels) {
  const struct {
    const char* options;
    float weight;
    float scale;
    const char* labelsLine;
  } cases[] = {
      {"--result-weight 1", 1.0f, 256.0f / 3.0f,
       "labels : 1.00 x result + 0.00 x sigmoid(eval / 85.3) for the 0 positions with an eval, "
       "the result for the rest. Average label 0.500 (1 = Black wins)\n"},
      {"--result-weight 0 --eval-scale 200", 0.0f, 200.0f,
       "labels : 0.00 x result + 1.00 x sigmoid(eval / 200.0) for the 4 positions with an eval, "
       "the result for the rest. Average label 0.445 (1 = Black wins)\n"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining " + c.options + " " +
                                                 kTraining + "phases.pdn");
    EXPECT_NE(result.output.find(c.labelsLine), std::string::npos) << result.output;
    EXPECT_EQ(result.exitCode, 0) << c.options;
    std::vector<TrainingPosition> positions;
    LabelSettings settings;
    settings.resultWeight = c.weight;
    settings.evalScale = c.scale;
    ReadTrainingPositions({kTraining + "phases.pdn"}, positions, nullptr, &settings);
    ExpectFilesHoldThePositions(folder, positions);
  }
}

TEST(ExportTraining, RefusesMissingFilesAndValuesOutOfRangeWithTheUsage) {
  const std::string weight = " (a number from 0 to 1)\n";
  const std::string scale = " (a number above 0)\n";
  const struct {
    const char* options;
    std::string problem;  // the line before the usage, none when no file is given
  } cases[] = {
      {"", ""},
      {"--result-weight 0.5", ""},
      {"--result-weight -0.1 a.pdn", "bad value for --result-weight: -0.1" + weight},
      {"--result-weight 1.5 a.pdn", "bad value for --result-weight: 1.5" + weight},
      {"--eval-scale 0 a.pdn", "bad value for --eval-scale: 0" + scale},
      {"--eval-scale -85 a.pdn", "bad value for --eval-scale: -85" + scale},
      // Values that are no number: read loosely they would become 0 or poison every label.
      {"--result-weight O.5 a.pdn", "bad value for --result-weight: O.5" + weight},
      {"--result-weight nan a.pdn", "bad value for --result-weight: nan" + weight},
      {"--eval-scale inf a.pdn", "bad value for --eval-scale: inf" + scale},
      {"--eval-scale 1e-60 a.pdn", "bad value for --eval-scale: 1e-60" + scale},  // 0 as a 32-bit float
  };
  // The range checks alone would not do: nan compares false with both limits, inf is above 0 but
  // would flatten every sigmoid to 0.5, and "O.5" begins with a letter. No a.pdn exists here, and
  // as the output does not complain of it, values are judged before files are opened.
  for (const auto& c : cases) {
    TempFolder folder;
    const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining " + c.options);
    EXPECT_EQ(result.output, c.problem + kUsage) << c.options;
    EXPECT_EQ(result.exitCode, 1) << c.options;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "NN")) << c.options;
  }
}

TEST(ExportTraining, TakesAnOptionNameWithoutValueAsAFileName) {
  TempFolder folder;
  // The file bears the option's name, so the six games in the report prove that the word was
  // opened as an input.
  std::filesystem::copy_file(kTraining + "phases.pdn", folder.path() / "--eval-scale");
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining --eval-scale");
  EXPECT_EQ(result.output.substr(0, result.output.find('\n')),
            "6 games read, 0 skipped (illegal move), 14 positions");
  EXPECT_EQ(result.exitCode, 0);
}

TEST(ExportTraining, WithoutGamesCreatesEmptyFilesAndFails) {
  TempFolder folder;
  const auto result =
      RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining missing.pdn " + kPdn + "only_tags.pdn");
  // With no positions the average has nothing to divide by and must be reported as 0.000. Only the
  // part before the phase table is compared.
  EXPECT_EQ(
      result.output.substr(0, result.output.find("  CheckersEarly ")),
      "Can't read missing.pdn\n"
      "0 games read, 0 skipped (illegal move), 0 positions\n"
      "labels : 0.50 x result + 0.50 x sigmoid(eval / 85.3) for the 0 positions with an eval, the result for "
      "the rest. Average label 0.000 (1 = Black wins)\n");
  EXPECT_EQ(result.exitCode, 1);
  for (const char* name : kTrainingPhaseNames)
    for (const char* kind : {"Data.dat", "Labels.dat"}) {
      const auto path = folder.path() / "NN" / (std::string(name) + kind);
      EXPECT_TRUE(std::filesystem::exists(path)) << path;
      EXPECT_EQ(ReadWholeFile(path), "") << path;
    }
}

TEST(ExportTraining, ExportsTheLegalGamesButFailsWhenOneWasSkipped) {
  TempFolder folder;
  const std::string file = kPdn + "two_black_wins_and_an_illegal_game.pdn";
  // Skipped games are not part of the number read: this file's three games are reported as 2 and
  // 1. The legal ones are exported in full, and the exit code alone marks the run as incomplete.
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining " + file);
  EXPECT_EQ(result.output.substr(0, result.output.find('\n')),
            "2 games read, 1 skipped (illegal move), 6 positions");
  EXPECT_EQ(result.exitCode, 1);
  std::vector<TrainingPosition> positions;
  LabelSettings settings;
  ReadTrainingPositions({file}, positions, nullptr, &settings);
  ExpectFilesHoldThePositions(folder, positions);
}

TEST(ExportTraining, ReportsFilesItCannotWriteAndFails) {
  TempFolder folder;
  // A plain file in the folder's place blocks the writing for any user, whereas missing
  // permissions would not stop root.
  std::ofstream(folder.path() / "NN") << "a file where the folder should be";
  const auto result =
      RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining " + kTraining + "phases.pdn");
  EXPECT_NE(result.output.find("Can't write NN/CheckersLateEndStruct.txt\n"), std::string::npos)
      << result.output;
  // The run must go on after the first failure and name both files of each phase, not stop at the
  // Struct file.
  for (const char* name : kTrainingPhaseNames)
    for (const char* kind : {"Data.dat", "Labels.dat"})
      EXPECT_NE(result.output.find("Can't write NN/" + std::string(name) + kind + "\n"), std::string::npos)
          << name;
  EXPECT_EQ(result.exitCode, 1);
}

// A mistyped name or a folder among the inputs is named and fails the run; the files that can be
// read are still exported.
TEST(ExportTraining, NamesInputsItCannotReadAndFails) {
  TempFolder folder;
  // On Linux a folder can be opened for reading and fails only when it is read, so a successful
  // open does not prove an input readable.
  std::filesystem::create_directory(folder.path() / "a_folder");
  std::ofstream(folder.path() / "sound.pdn") << testing::kSoundGame;
  const auto result =
      RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining mistyped.pdn sound.pdn a_folder");
  EXPECT_EQ(
      result.output.substr(0, result.output.find("labels")),
      "Can't read mistyped.pdn\nCan't read a_folder\n1 games read, 0 skipped (illegal move), 4 positions\n");
  EXPECT_EQ(result.exitCode, 1);
  // The sound game's four moves give four positions, the start not being one of them. With the
  // twins that makes 8 labels of 4 bytes.
  EXPECT_EQ(ReadWholeFile(folder.path() / "NN" / "CheckersEarlyLabels.dat").size(), 4u * 8u);
}

TEST(ExportTraining, SkipsGamesTooLongOrDamagedWithTheirReason) {
  TempFolder folder;
  testing::WriteDamagedCollection(folder.path() / "damaged.pdn");
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining damaged.pdn");
  // The long game has 2,048 plies, one more than allowed, so it tests the limit itself. It holds
  // only kings and would leave no trace in the phase files, which is why the count of 4 positions
  // matters here. The other two reasons appear in the report only when such a game was met, while
  // illegal moves are listed even at 0.
  EXPECT_EQ(
      result.output.substr(0, result.output.find('\n')),
      "1 games read, 0 skipped (illegal move), 1 skipped (longer than 2047 moves), 1 skipped (NUL byte), "
      "4 positions");
  EXPECT_EQ(result.exitCode, 1);
  // Only the sound game's positions are written.
  EXPECT_EQ(ReadWholeFile(folder.path() / "NN" / "CheckersEarlyLabels.dat").size(), 4u * 8u);
}

}  // namespace
}  // namespace korvel
