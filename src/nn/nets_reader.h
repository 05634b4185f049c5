#pragma once
// A source of nets-file bytes: an open file or a block of memory (the built-in copy). Integers
// are little-endian; a read never goes past the end of the source.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace korvel {

class NetsReader {
 public:
  explicit NetsReader(std::FILE* file) : file_(file) {}
  NetsReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // False when fewer than 4 bytes remain.
  bool ReadU32(std::uint32_t& value);
  // Reads as many whole values as remain, at most count; returns how many arrived.
  std::size_t ReadValues(std::int16_t* values, std::size_t count);
  // Bytes taken from the source so far.
  std::size_t Consumed() const { return consumed_; }

 private:
  std::size_t ReadBytes(void* out, std::size_t count);

  std::FILE* file_ = nullptr;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t consumed_ = 0;
};

}  // namespace korvel
