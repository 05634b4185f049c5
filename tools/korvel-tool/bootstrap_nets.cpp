// bootstrap-nets: writes a nets file of the built-in sizes whose nets compute a hand-designed
// evaluation, so the engine has working nets before trained ones replace them.
//
// The evaluation, in raw units from Black's point of view: every man is worth 4 x (75 + 2 x the
// rows it has advanced) = 300 .. 348, every king 4 x 120 = 480; Black's pieces count positive,
// White's negative. It is carried exactly through the fixed-point layers:
//   layer 0: one accumulator value per view-local input, 16 x a (a = 75 + 2 x advance or 120), so
//            the 8-bit activation x/16 is exactly a (a <= 127) and the 16-bit one is 16 x a;
//   layer 1: output 0 sums +4 a over the second colour block of half A (Black in view A) and -4 a
//            over the first (White), output 1 the negation: P = max(0, E), N = max(0, -E);
//   layer 2: passes P and N on (weight 1.0);  layer 3: P - N = E.
// Layer-1 weights are +-64, multiples of 16, so their 8-bit form is exact. The W nets follow from
// the B nets as the nets file defines them; they read half B (the mirrored view) and negate the
// output, which gives the same E. The file is the same on every run.
#include <cstdio>
#include <vector>

#include "nn/checkersNN.h"
#include "nn/net_choice.h"
#include "nn/nets_file.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

constexpr std::uint32_t kHalfSizes[3] = {256, 256, 128};
constexpr std::uint32_t kSecondSizes[3] = {16, 16, 16};
constexpr int kColourBlock = 60;  // view-local inputs per colour: 28 men squares, 32 king squares
constexpr int kManInputs = 28;
constexpr int kLayer1Weight = 64;  // 4.0 / 16 in the 8-bit scale: 4 raw units per activation step
constexpr int kPassWeight = 256;   // 1.0

// The activation step count a of view-local input r (0 .. 119).
int InputValue(int r) {
  const int local = r % kColourBlock;
  const bool firstBlock = r < kColourBlock;
  if (local >= kManInputs) return 120;  // a king
  // First-block men stand on bits 4..31 and advance toward bit 0; second-block men on bits
  // 0..27 advance toward bit 31. The advance is the number of rows left behind.
  const int advance = firstBlock ? 7 - ((local + 4) >> 2) : (local >> 2);
  return 75 + 2 * advance;
}

// Layer 0 of net 0: input r (< 120) lights accumulator value r; the side-to-move input is unused.
void FillSingleFirstLayer(Net& net) {
  NetLayer& first = net.layers[0];
  for (int r = 0; r < 120; ++r)
    first.Weights()[r * first.outputs + r] = static_cast<std::int16_t>(16 * InputValue(r));
  FinalizeLayer(first);
}

// A shared first-layer set: 121 rows of `half` values, diagonal on the 120 inputs, no biases.
std::vector<std::int16_t> MakeSet(std::uint32_t half) {
  std::vector<std::int16_t> set(121 * half, 0);
  for (int r = 0; r < 120; ++r) set[r * half + r] = static_cast<std::int16_t>(16 * InputValue(r));
  return set;
}

// Layers 1-3 read only the first 120 accumulator values (half A of a perspective net).
void FillUpperLayers(Net& net) {
  NetLayer& hidden1 = net.layers[1];
  for (int i = 0; i < 120; ++i) {
    const int sign = i >= kColourBlock ? 1 : -1;
    hidden1.Weights()[0 * hidden1.inputs + i] = static_cast<std::int16_t>(sign * kLayer1Weight);
    hidden1.Weights()[1 * hidden1.inputs + i] = static_cast<std::int16_t>(-sign * kLayer1Weight);
  }
  NetLayer& hidden2 = net.layers[2];
  hidden2.Weights()[0 * hidden2.inputs + 0] = kPassWeight;
  hidden2.Weights()[1 * hidden2.inputs + 1] = kPassWeight;
  NetLayer& output = net.layers[3];
  output.Weights()[0] = kPassWeight;
  output.Weights()[1] = -kPassWeight;
  for (int l = 1; l < 4; ++l) FinalizeLayer(net.layers[l]);
}

bool BuildBootstrapNets(NetSet& set) {
  auto net0 = std::make_unique<Net>(kPhaseStems[kPhaseLateEnd], kLateEndFirstLayerSize, 0);
  net0->accumulatorOwner = 0;
  net0->BuildLayout();
  if (!net0->parameters) return false;
  FillSingleFirstLayer(*net0);
  FillUpperLayers(*net0);
  net0->loaded = true;
  set.nets.push_back(std::move(net0));
  if (!CreatePerspectiveNets(set, kHalfSizes, kSecondSizes)) return false;
  constexpr int kSetOfPhase[4] = {0, 0, 1, 2};
  for (int phase = 0; phase < 4; ++phase) {
    const std::uint32_t half = kHalfSizes[kSetOfPhase[phase]];
    const std::vector<std::int16_t> shared = MakeSet(half);
    Net& black = set[2 * phase + 1];
    Net& white = set[2 * phase + 2];
    BuildFirstLayerFromSet(black, shared.data(), half);
    BuildFirstLayerFromSet(white, shared.data(), half);
    FillUpperLayers(black);
    DeriveWhiteLayers(black, white);
    black.loaded = white.loaded = true;
  }
  set.use8BitWeights = true;
  return true;
}

}  // namespace

int RunBootstrapNets(const Args& args) {
  if (args.size() != 1) {
    std::printf("usage: korvel-tool bootstrap-nets <out.knn>\n");
    return 1;
  }
  NetSet set;
  if (!BuildBootstrapNets(set) || !WriteNetsFile(set, args[0])) {
    std::printf("Can't write the bootstrap nets to %s\n", args[0].c_str());
    return 1;
  }
  std::printf("wrote %d bootstrap nets to %s\n", set.Size(), args[0].c_str());
  return 0;
}

}  // namespace korvel::tool
