// Fuzz target: the training-position collector on arbitrary file contents. The first two bytes
// choose the label settings, the rest is the file. Whatever the bytes, every game text counts as
// read or skipped, and every collected position is one a net can be trained on: consistent, at
// least five pieces, no capture pending, a label between 0 and 1, a phase that its colour-flipped
// twin shares, and net 0 inputs of one per piece plus the side-to-move input (for positions
// a game can reach).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "board/movegen.h"
#include "commands/flip_colours.h"
#include "commands/training_phase.h"
#include "commands/training_positions.h"
#include "game_records/pdn_split.h"
#include "nn/aligned_memory.h"
#include "nn/checkersNN.h"

namespace {

// Stops with the broken property named, so a crash file explains itself.
void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", property);
  std::abort();
}

const std::string& InputPath() {
  static const std::string path = "/tmp/fuzz_read_training_positions." + std::to_string(getpid()) + ".pdn";
  return path;
}

const korvel::Net& Net0() {
  static korvel::Net* net = [] {
    auto* built = new korvel::Net("CheckersLateEnd", 192, 0);
    built->accumulatorOwner = 0;
    built->BuildLayout();
    return built;
  }();
  return *net;
}

bool MenOnOwnCrowningRow(const korvel::Board& board) {
  const korvel::Bitboard men = ~board.kings;
  return (board.pieces[korvel::kWhite] & men & 0x0000000Fu) ||
         (board.pieces[korvel::kBlack] & men & 0xF0000000u);
}

int InputsOn(const korvel::Board& board, std::int16_t* scratch) {
  Net0().ComputeInputs(board, scratch);
  int on = 0;
  for (std::uint32_t k = 0; k < Net0().inputCount; ++k) {
    Require(scratch[k] == 0 || scratch[k] == 1, "inputs are 0 or 1");
    on += scratch[k];
  }
  return on;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  if (size < 2) return 0;
  static AlignedArray<std::int16_t> scratch(kScratchValues);
  LabelSettings settings;
  settings.resultWeight = data[0] / 255.0f;
  const float scales[4] = {256.0f / 3.0f, 1.0f, 1e-3f, 1e6f};
  settings.evalScale = scales[data[1] & 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);

  std::vector<TrainingPosition> positions;
  int skipped = -1;
  const int games =
      ReadTrainingPositions({InputPath()}, positions, &skipped, (data[1] & 4) ? nullptr : &settings);
  // The collector splits the file's bytes as they are; so does this count.
  Require(games >= 0 && skipped >= 0 && games + skipped == static_cast<int>(SplitPdnGames(text).size()),
          "every game text is read or skipped");
  Require(settings.evalCount >= 0 && settings.evalCount <= static_cast<int>(positions.size()),
          "evaluations used at most once per position");

  for (const TrainingPosition& entry : positions) {
    const Board& board = entry.position;
    Require(BoardIsConsistent(board), "consistent position");
    Require(board.pieceCount[0] + board.pieceCount[1] >= 5, "five pieces or more");
    Require(CaptureSources(board, board.sideToMove) == 0, "no capture pending");
    Require(std::isfinite(entry.label) && entry.label >= -1e-6f && entry.label <= 1.0f + 1e-6f,
            "label in 0..1");
    const Board flipped = FlipColours(board);
    Require(BoardIsConsistent(flipped) && FlipColours(flipped) == board, "flipping twice gives the position");
    const int phase = TrainingPhase(board);
    Require(phase >= kNoTrainingPhase && phase < kTrainingPhaseCount && TrainingPhase(flipped) == phase,
            "the flipped twin shares the phase");
    // A FEN tag may stand a man on its own crowning row, which has no input of its own.
    if (MenOnOwnCrowningRow(board)) continue;
    const int pieces = board.pieceCount[0] + board.pieceCount[1];
    Require(InputsOn(board, scratch.data()) == pieces + (board.sideToMove == kBlack ? 1 : 0),
            "one input per piece");
    Require(InputsOn(flipped, scratch.data()) == pieces + (flipped.sideToMove == kBlack ? 1 : 0),
            "one input per piece of the twin");
  }
  return 0;
}
