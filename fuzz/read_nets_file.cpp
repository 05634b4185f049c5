// Fuzz target: ReadNetsFile on arbitrary bytes from memory never reads out of bounds, loads only
// whole phases, and a complete read writes back to exactly the bytes it consumed; the forward
// passes of whatever it loaded agree between the vector and scalar forms.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "nn/aligned_memory.h"
#include "nn/checkersNN.h"
#include "nn/forward.h"
#include "nn/nets_file.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  NetSet set;
  auto net0 = std::make_unique<Net>("CheckersLateEnd", kLateEndFirstLayerSize, 0);
  net0->accumulatorOwner = 0;
  net0->BuildLayout();
  set.nets.push_back(std::move(net0));
  NetsReader reader(data, size);
  const int count = ReadNetsFile(set, reader);
  Check(count == 0 || count == 1 || count == 3 || count == 5 || count == 7 || count == 9);
  Check(reader.Consumed() <= size);
  Check(LoadedNetCount(set) == count);
  if (count == 9) {
    const auto encoded = EncodeNetsFile(set);
    Check(encoded.has_value() && encoded->size() == reader.Consumed());
    Check(std::memcmp(encoded->data(), data, encoded->size()) == 0);
  }
  PrepareNetSet(set);
  AlignedArray<std::int16_t> scratch(kScratchValues), accumulator(512);
  Board board;
  SetStartPosition(board);
  for (int n = 0; n < set.Size(); ++n) {
    const Net& net = set[n];
    set[net.accumulatorOwner].RefreshAccumulator(board, scratch.data(), accumulator.data());
    const int scalar = ForwardScalar(net, accumulator.data(), scratch.data());
#ifndef KORVEL_PORTABLE
    Check(ForwardAvx2(net, accumulator.data(), scratch.data()) == scalar);
#endif
    Check(scalar >= -32767 && scalar <= 32767);
  }
  return 0;
}
