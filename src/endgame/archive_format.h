#pragma once
// The layout of the database archive: entries laid end to end, each an 8-byte header, a
// zero-terminated name and the compressed data. Inside the data, five stages undo each other:
// arithmetic coding over run-length coding over move-to-front over a block sort over run-length.
#include <cstddef>
#include <cstdint>

namespace korvel::archive {

// Entry header: kind (1), spare (1), nameLength (2, little-endian, with the terminating zero),
// dataLength (4, little-endian signed).
constexpr std::size_t kHeaderSize = 8;
constexpr int kFirstKindMin = 1;  // the kind byte is checked on the first entry only
constexpr int kFirstKindMax = 4;
constexpr std::uint32_t kMaxNameLength = 512;
constexpr std::int64_t kMaxDataLength = 1'200'001;

// Working storage of one decode: no stage may produce more than this many bytes.
constexpr std::size_t kWorkSize = 1'300'000;

// The block-sorted block: n (4, big-endian signed), the n + 1 transformed bytes with the end
// marker at one position, then first and last (4 each, big-endian).
constexpr std::size_t kBlockLengthSize = 4;
constexpr std::size_t kBlockTrailerSize = 8;

// Arithmetic coder with 16-bit code values (Witten, Neal and Cleary).
constexpr std::int32_t kTopValue = 65535;
constexpr std::int32_t kFirstQuarter = 16384;
constexpr std::int32_t kHalf = 32768;
constexpr std::int32_t kThirdQuarter = 49152;
constexpr std::int32_t kMaxFrequency = 16383;
constexpr int kEndSymbol = 257;  // symbols 1..256 stand for bytes, 257 ends the stream

// Run-length coding: the two most recent literals start as these, so a stream that begins with
// three zero bytes or three ones is not mistaken for a run.
constexpr int kRunStartLatest = 0;
constexpr int kRunStartPrevious = 1;
constexpr int kRunCountContinues = 255;  // a count byte of 255 is followed by another count byte

}  // namespace korvel::archive
