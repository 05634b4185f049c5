#pragma once
// 64-byte aligned, zero-filled arrays for net parameters, accumulators and scratch: the vector
// code reads them as whole 256-bit lanes and cache lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace korvel {

constexpr std::size_t kNetAlignment = 64;

// Returns zero-filled memory for `count` values of T; null when `count` is 0 or the memory
// cannot be had. Like every allocation of the core, a failure is a result the caller checks.
template <class T>
T* AllocateAligned(std::size_t count) {
  if (count == 0 || count > (SIZE_MAX - kNetAlignment) / sizeof(T)) return nullptr;
  const std::size_t bytes = (count * sizeof(T) + kNetAlignment - 1) / kNetAlignment * kNetAlignment;
  void* memory = std::aligned_alloc(kNetAlignment, bytes);
  if (!memory) return nullptr;
  std::memset(memory, 0, bytes);
  return static_cast<T*>(memory);
}

template <class T>
void FreeAligned(T* memory) {
  std::free(const_cast<void*>(static_cast<const void*>(memory)));
}

// Owns one aligned block; moves but never copies. Empty (null data, size 0) when the block could
// not be allocated.
template <class T>
class AlignedArray {
 public:
  AlignedArray() = default;
  explicit AlignedArray(std::size_t count) : data_(AllocateAligned<T>(count)), size_(data_ ? count : 0) {}
  ~AlignedArray() { FreeAligned(data_); }
  AlignedArray(AlignedArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  AlignedArray& operator=(AlignedArray&& other) noexcept {
    if (this != &other) {
      FreeAligned(data_);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  AlignedArray(const AlignedArray&) = delete;
  AlignedArray& operator=(const AlignedArray&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace korvel
