/*
 * Reads and writes the nets as one stream: net 0 in full, a header, three shared first-layer sets,
 * then the remaining layers of the four B nets. W nets are not stored; the reader derives them
 * from their B partners. The writer first checks that this derivation would reproduce the nets in
 * memory exactly, and refuses otherwise. Derived layouts are not written either, because
 * FinalizeLayer rebuilds them on reading.
 */
#include "nn/nets_file.h"

#include <cstdio>
#include <cstring>

namespace korvel {
namespace {

// Phases 0 and 1 share set 0. kSetOwner names the B net whose first layer supplies each set when
// writing and whose sizes describe it in the header.
constexpr int kSetOfPhase[4] = {0, 0, 1, 2};
constexpr int kSetOwner[3] = {1, 5, 7};

bool ReadLayerBlock(NetsReader& reader, NetLayer& layer) {
  std::uint32_t count = 0;
  // The stored count must equal the layer's own before any value is read, so a damaged count
  // cannot overrun the parameter block. It covers weights and biases together, as they lie back to
  // back.
  if (!layer.parameters || !reader.ReadU32(count) || count != layer.ValueCount()) return false;
  if (reader.ReadValues(layer.Weights(), count) != count) return false;
  FinalizeLayer(layer);
  return true;
}

bool ReadThree(NetsReader& reader, std::uint32_t values[3]) {
  return reader.ReadU32(values[0]) && reader.ReadU32(values[1]) && reader.ReadU32(values[2]);
}

// Unsigned negation wraps, so -32768 maps to itself instead of overflowing.
std::int16_t Negate(std::int16_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(value)));
}

bool SameShape(const NetLayer& a, const NetLayer& b) {
  return a.inputs == b.inputs && a.outputs == b.outputs;
}

// The shared set of a B/W pair as its owner holds it: rows 0-119 of layer 0 (first H values)
// and the first H biases.
std::vector<std::int16_t> ExtractSet(const Net& owner) {
  const NetLayer& first = owner.layers[0];
  const std::uint32_t half = first.outputs / 2;
  // 120 weight rows plus one row of biases: with 256 outputs, half is 128 and the set holds 121 *
  // 128 = 15488 values.
  std::vector<std::int16_t> set(121 * half);
  for (std::uint32_t r = 0; r < 120; ++r)
    std::memcpy(&set[r * half], first.Weights() + r * first.outputs, half * sizeof(std::int16_t));
  std::memcpy(&set[120 * half], first.Biases(), half * sizeof(std::int16_t));
  return set;
}

bool FirstLayerMatchesSet(const Net& net, const std::vector<std::int16_t>& set, std::uint32_t half) {
  const NetLayer& first = net.layers[0];
  if (first.inputs != kPerspectiveInputs || first.outputs != 2 * half) return false;
  for (std::uint32_t r = 0; r < first.inputs; ++r)
    for (std::uint32_t c = 0; c < first.outputs; ++c) {
      // Only two diagonal blocks carry weights: the first 120 inputs feed the first half, the
      // others the second half. With half = 128, row 125 and column 130 read set[5 * 128 + 2],
      // while row 125 and column 3 must be 0.
      const std::int16_t expected = ((r < 120) == (c < half)) ? set[(r % 120) * half + c % half] : 0;
      if (first.Weights()[r * first.outputs + c] != expected) return false;
    }
  for (std::uint32_t c = 0; c < first.outputs; ++c)
    if (first.Biases()[c] != set[120 * half + c % half]) return false;
  return true;
}

// The exact counterpart of DeriveWhiteLayers: a change to one rule there needs the same change
// here, or the writer would accept nets that do not survive a round trip.
bool WhiteLayersDerived(const Net& black, const Net& white) {
  const std::uint32_t last = black.layerCount - 1;
  for (std::uint32_t j = 1; j <= last; ++j) {
    const NetLayer& b = black.layers[j];
    const NetLayer& w = white.layers[j];
    if (!SameShape(b, w)) return false;
    if (j == last) {
      // The sum is cut to 16 bits, so the pair -32768 and -32768 passes, matching what Negate
      // produces.
      for (std::uint32_t k = 0; k < b.ValueCount(); ++k)
        if (static_cast<std::uint16_t>(w.Weights()[k] + b.Weights()[k]) != 0) return false;
    } else if (j == 1) {
      for (std::uint32_t o = 0; o < b.outputs; ++o) {
        for (std::uint32_t i = 0; i < b.inputs; ++i)
          if (LayerWeight(w, o, i) != LayerWeight(b, o, (i + b.inputs / 2) % b.inputs)) return false;
        if (w.Biases()[o] != b.Biases()[o]) return false;
      }
    } else if (std::memcmp(w.Weights(), b.Weights(), b.ValueCount() * sizeof(std::int16_t)) != 0) {
      return false;
    }
  }
  return true;
}

// The layer count and shape tests come before the content tests, which index both nets by the same
// positions. For phase 1 the owner is net 1, so nets 3 and 4 must carry net 1's first-layer set.
bool PairWritable(const NetSet& set, int phase) {
  const Net& black = set[2 * phase + 1];
  const Net& white = set[2 * phase + 2];
  const Net& owner = set[kSetOwner[kSetOfPhase[phase]]];
  if (black.layers[0].inputs % 2 != 0 || black.layers[0].outputs % 2 != 0) return false;
  if (black.layerCount < 3 || white.layerCount != black.layerCount) return false;
  // The reader builds every net of a set with the owner's sizes.
  if (black.layerCount != owner.layerCount || owner.layers[0].inputs != kPerspectiveInputs) return false;
  for (std::uint32_t j = 1; j < black.layerCount; ++j)
    if (!SameShape(black.layers[j], owner.layers[j])) return false;
  const std::uint32_t half = owner.layers[0].outputs / 2;
  const std::vector<std::int16_t> shared = ExtractSet(owner);
  return FirstLayerMatchesSet(black, shared, half) && FirstLayerMatchesSet(white, shared, half) &&
         WhiteLayersDerived(black, white);
}

class ByteWriter {
 public:
  void U32(std::uint32_t value) {
    // Lowest byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
  }
  void Values(const std::int16_t* values, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
      const auto v = static_cast<std::uint16_t>(values[k]);
      bytes_.push_back(static_cast<std::uint8_t>(v));
      bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  void LayerBlock(const NetLayer& layer) {
    U32(layer.ValueCount());
    Values(layer.Weights(), layer.ValueCount());
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

// Expects a first layer of 2 * half outputs. Both halves receive the same weights and biases, each
// for its own 120 inputs, and FinalizeLayer then refreshes bias32 from the new biases.
void BuildFirstLayerFromSet(Net& net, const std::int16_t* set, std::uint32_t half) {
  NetLayer& first = net.layers[0];
  for (std::uint32_t r = 0; r < first.inputs; ++r)
    for (std::uint32_t c = 0; c < first.outputs; ++c)
      first.Weights()[r * first.outputs + c] =
          ((r < 120) == (c < half)) ? set[(r % 120) * half + c % half] : 0;
  for (std::uint32_t c = 0; c < first.outputs; ++c) first.Biases()[c] = set[120 * half + c % half];
  FinalizeLayer(first);
}

void DeriveWhiteLayers(const Net& black, Net& white) {
  const std::uint32_t last = black.layerCount - 1;
  for (std::uint32_t j = 1; j <= last && j < white.layerCount; ++j) {
    const NetLayer& b = black.layers[j];
    NetLayer& w = white.layers[j];
    // A layer of another shape is left untouched, not even finalized.
    if (!SameShape(b, w)) continue;
    // The last layer is tested first, so in a net of two layers, layer 1 is negated and not
    // rotated. PairWritable accepts only nets with at least three.
    if (j == last) {
      for (std::uint32_t k = 0; k < b.ValueCount(); ++k) w.Weights()[k] = Negate(b.Weights()[k]);
    } else if (j == 1) {
      // W's input i takes the weight of B's input half the width away: with 256 inputs, input 0
      // uses B's 128 and input 200 uses B's 72.
      for (std::uint32_t o = 0; o < b.outputs; ++o)
        for (std::uint32_t i = 0; i < b.inputs; ++i)
          w.Weights()[o * b.inputs + i] = LayerWeight(b, o, (i + b.inputs / 2) % b.inputs);
      std::memcpy(w.Biases(), b.Biases(), b.outputs * sizeof(std::int16_t));
    } else {
      std::memcpy(w.Weights(), b.Weights(), b.ValueCount() * sizeof(std::int16_t));
    }
    FinalizeLayer(w);
  }
}

// Returns how many leading nets are usable. 0 means not even net 0, 1 means net 0 alone, and a
// failure in phase 2 returns 5 because nets 0 to 4 are complete. The set must hold just net 0 on
// entry, with the sizes the file is expected to have.
int ReadNetsFile(NetSet& set, NetsReader& reader) {
  if (set.Size() != 1) return 0;
  Net& net0 = set[0];
  net0.loaded = false;
  std::uint32_t layerCount = 0, inputCount = 0;
  if (!reader.ReadU32(layerCount) || !reader.ReadU32(inputCount)) return 0;
  if (layerCount != net0.layerCount || inputCount != net0.inputCount) return 0;
  for (std::uint32_t l = 0; l < net0.layerCount; ++l)
    if (!ReadLayerBlock(reader, net0.layers[l])) return 0;
  net0.loaded = true;

  std::uint32_t magic = 0, version = 0, flags = 0;
  std::uint32_t halfSizes[3], secondSizes[3];
  // Sizes the program cannot run (not multiples of 16, or too large for the forward pass's
  // buffers) are refused like any other unreadable header.
  const bool header = reader.ReadU32(magic) && magic == kNetsFileMagic && reader.ReadU32(version) &&
                      version == kNetsFileVersion && ReadThree(reader, halfSizes) &&
                      ReadThree(reader, secondSizes) && reader.ReadU32(flags) &&
                      PerspectiveSizesUsable(halfSizes, secondSizes);
  // A bad header withdraws net 0 as well, although its values were read in full. Failures after
  // this point keep it.
  if (!header) {
    net0.loaded = false;
    return 0;
  }
  set.use8BitWeights = (flags & 1) != 0;
  if (!CreatePerspectiveNets(set, halfSizes, secondSizes)) return 1;  // the sizes are usable: no memory

  std::vector<std::int16_t> sets[3];
  for (int s = 0; s < 3; ++s) {
    const Net& owner = set[kSetOwner[s]];
    sets[s].resize((owner.inputCount / 2 + 1) * (owner.firstLayerSize / 2));
    if (reader.ReadValues(sets[s].data(), sets[s].size()) != sets[s].size()) return 1;
  }
  for (int phase = 0; phase < 4; ++phase) {
    Net& black = set[2 * phase + 1];
    Net& white = set[2 * phase + 2];
    // Both nets stay unloaded while they are rewritten, so a block that fails midway leaves
    // neither marked usable.
    black.loaded = white.loaded = false;
    for (std::uint32_t l = 1; l < black.layerCount; ++l)
      if (!ReadLayerBlock(reader, black.layers[l])) return 1 + 2 * phase;
    const int s = kSetOfPhase[phase];
    BuildFirstLayerFromSet(black, sets[s].data(), halfSizes[s]);
    BuildFirstLayerFromSet(white, sets[s].data(), halfSizes[s]);
    // Needs B's layers 1 and up already read. Layer 0 is not derived here, since both nets take it
    // from the shared set.
    DeriveWhiteLayers(black, white);
    black.loaded = white.loaded = true;
  }
  return kNetCount;
}

// All checks run before the first byte is produced, so the result is a complete image or nothing.
std::optional<std::vector<std::uint8_t>> EncodeNetsFile(const NetSet& set) {
  if (set.Size() != kNetCount) return std::nullopt;
  for (const auto& net : set.nets)
    if (!net->loaded) return std::nullopt;
  for (int phase = 0; phase < 4; ++phase)
    if (!PairWritable(set, phase)) return std::nullopt;

  ByteWriter out;
  const Net& net0 = set[0];
  out.U32(net0.layerCount);
  out.U32(net0.inputCount);
  for (std::uint32_t l = 0; l < net0.layerCount; ++l) out.LayerBlock(net0.layers[l]);
  out.U32(kNetsFileMagic);
  out.U32(kNetsFileVersion);
  for (int owner : kSetOwner) out.U32(set[owner].firstLayerSize / 2);
  for (int owner : kSetOwner) out.U32(set[owner].secondLayerSize);
  out.U32(set.use8BitWeights ? 1 : 0);
  for (int owner : kSetOwner) {
    const std::vector<std::int16_t> shared = ExtractSet(set[owner]);
    out.Values(shared.data(), shared.size());
  }
  // Odd indices are the B nets. Their layer 0 is omitted because the set written above already
  // determines it.
  for (int black = 1; black < kNetCount; black += 2)
    for (std::uint32_t l = 1; l < set[black].layerCount; ++l) out.LayerBlock(set[black].layers[l]);
  return out.Take();
}

// Encoding precedes fopen, so nets that cannot be written leave an existing file untouched. Once
// opened, the old content is gone, and a failed write removes the file.
bool WriteNetsFile(const NetSet& set, const std::string& path) {
  const auto bytes = EncodeNetsFile(set);
  if (!bytes) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // A short write is a failure too: a truncated nets file would later load as a damaged one.
  const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
  // Closed in its own statement so that it happens even after a short write. Buffered bytes may
  // reach the disk only here, so its result counts too.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace korvel
