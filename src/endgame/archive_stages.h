#pragma once
// The five decoding stages of an archive entry, each from an input buffer into an output buffer
// of a given capacity. A stage that would write more than its capacity, or whose input does not
// describe a whole block, stops and returns false; none ever reads or writes outside its buffers.
// The two long stages also stop, with false, soon after `abandon` (when given) becomes true.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace korvel::archive {

// Stage 1: adaptive arithmetic decoding. Bits are taken from each byte lowest first; past the
// end of the input the coder reads zeros. The last byte decoded before the end symbol is dropped.
bool ArithmeticDecode(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                      std::size_t& outSize, const std::atomic<bool>* abandon = nullptr);

// Stages 2 and 5: run-length decoding. After three equal literals comes a count of further
// copies (bytes of 255 add 255 and are followed by another count byte).
bool RunLengthDecode(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                     std::size_t& outSize);

// Stage 3: move-to-front decoding over the 256 byte values.
bool MoveToFrontDecode(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                       std::size_t& outSize);

// Stage 4: the inverse block sort. `links` is the transformation vector with room for
// `linkCapacity` entries; a block needs one more entry than its length.
bool InverseBlockSort(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                      std::uint32_t* links, std::size_t linkCapacity, std::size_t& outSize,
                      const std::atomic<bool>* abandon = nullptr);

}  // namespace korvel::archive
