#include "platform/zeroed_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvel {

void* AllocateZeroedPages(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  // A private anonymous mapping: zero-filled on demand, and refused up front when the size is
  // beyond what the system would ever provide.
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

void FreeZeroedPages(void* block, std::size_t bytes) {
  if (block) munmap(block, bytes);
}

void ZeroPagesAgain(void* block, std::size_t bytes) {
  if (!block || bytes == 0) return;
  auto* base = static_cast<unsigned char*>(block);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = (bytes + page - 1) / page;
  // Pages in memory are written over: they are mapped already, and writing costs less than
  // handing them back and taking a fault on each at its next touch. The others (never touched,
  // or moved out to swap) are handed back, after which they read as zero again without a write.
  std::vector<unsigned char> resident(pages);
  if (mincore(block, bytes, resident.data()) != 0) {
    std::memset(block, 0, bytes);
    return;
  }
  std::size_t first = 0;
  while (first < pages) {
    const bool inMemory = resident[first] & 1;
    std::size_t end = first + 1;
    while (end < pages && (resident[end] & 1) == inMemory) ++end;
    unsigned char* start = base + first * page;
    const std::size_t length = std::min(end * page, bytes) - first * page;
    if (inMemory || madvise(start, length, MADV_DONTNEED) != 0) std::memset(start, 0, length);
    first = end;
  }
}

}  // namespace korvel
