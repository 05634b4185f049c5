#pragma once
// The nets file: the binary form of the whole set, little-endian, no padding.
//
//   net 0:   u32 layer count (4), u32 input count (121), then per layer a block:
//            u32 n = (inputs + 1) * outputs, then n int16 (weights in storage order, then biases)
//   "PRSP", u32 version 4
//   u32 x 3  first-layer half sizes H of sets 0, 1, 2 (Early+EarlyMid, Mid, End)
//   u32 x 3  second-layer sizes of the same sets
//   u32      flags: bit 0 = 8-bit first hidden layers
//   per set: 120 rows of H int16 (one per view-local input), then a row of H biases
//   per phase Early, EarlyMid, Mid, End: the blocks of layers 1, 2, 3 of the B net
//
// The W nets and the 240-input first layers are not stored: both halves of every first layer are
// the set's 120-input transformer, and each W net is its B net reading swapped halves with a
// negated output layer. Trailing bytes are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nn/checkersNN.h"
#include "nn/nets_reader.h"

namespace korvel {

constexpr std::uint32_t kNetsFileMagic = 0x50535250;  // "PRSP"
constexpr std::uint32_t kNetsFileVersion = 4;

// Expects the set to hold only net 0; appends nets 1-8. Returns the number of nets loaded:
// 0 (net 0 or the header failed), 1, 3, 5, 7 (a phase came up short) or 9.
int ReadNetsFile(NetSet& set, NetsReader& reader);

// The file's bytes for a set of nine loaded nets in the derivable form, else nothing.
std::optional<std::vector<std::uint8_t>> EncodeNetsFile(const NetSet& set);

// Writes EncodeNetsFile to path; false (and no file left behind) when the nets cannot be
// written in this form or the file cannot be written completely.
bool WriteNetsFile(const NetSet& set, const std::string& path);

// Layer 0 of a perspective net from a shared set (121 rows of H values: 120 inputs, biases):
// input r to output c is set[r mod 120][c mod H] when both lie in the same half, else 0.
void BuildFirstLayerFromSet(Net& net, const std::int16_t* set, std::uint32_t half);

// Layers 1 and up of a W net from its B net: layer 1 with the input halves swapped, the middle
// layers equal, the output layer negated.
void DeriveWhiteLayers(const Net& black, Net& white);

}  // namespace korvel
