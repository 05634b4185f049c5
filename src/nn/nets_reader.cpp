/*
 * Serves nets-file bytes from an open file or a memory block through one primitive, ReadBytes,
 * which both typed reads use. It moves consumed_ on by what arrived, so that count doubles as the
 * read position in memory, and a source that ends early shows as a smaller result.
 */
#include "nn/nets_reader.h"

#include <bit>
#include <cstring>

namespace korvel {

static_assert(std::endian::native == std::endian::little, "the nets file is little-endian, read in place");

std::size_t NetsReader::ReadBytes(void* out, std::size_t count) {
  std::size_t got = 0;
  if (file_) {
    got = std::fread(out, 1, count, file_);
  } else {
    // consumed_ stays at or below size_, so the subtraction cannot wrap.
    got = count < size_ - consumed_ ? count : size_ - consumed_;
    if (got) std::memcpy(out, data_ + consumed_, got);
  }
  consumed_ += got;
  return got;
}

bool NetsReader::ReadU32(std::uint32_t& value) {
  std::uint8_t bytes[4];
  if (ReadBytes(bytes, 4) != 4) return false;
  std::memcpy(&value, bytes, 4);
  return true;
}

std::size_t NetsReader::ReadValues(std::int16_t* values, std::size_t count) {
  if (file_) return ReadBytes(values, count * 2) / 2;
  // From memory only whole values are taken, so a trailing odd byte stays unread.
  const std::size_t whole = (size_ - consumed_) / 2;
  const std::size_t n = count < whole ? count : whole;
  return ReadBytes(values, n * 2) / 2;
}

}  // namespace korvel
