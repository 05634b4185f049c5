#pragma once
// Large zero-filled blocks straight from the operating system. The system hands out pages that are
// already zero and only backs a page with memory when it is first touched, so a block costs
// nothing for the parts a program never reads or writes, and emptying it again only writes the
// pages that were touched.
#include <cstddef>

namespace korvel {

// A block of `bytes` zero bytes, aligned to the page size (4,096 or more); null when the system
// cannot give that much address space, or for 0 bytes.
void* AllocateZeroedPages(std::size_t bytes);

// Releases a block of AllocateZeroedPages with the same size. Null is allowed.
void FreeZeroedPages(void* block, std::size_t bytes);

// Makes every byte of the block zero again: the pages in memory are written, the others handed
// back to the system, so a block that was never touched costs nothing to empty.
void ZeroPagesAgain(void* block, std::size_t bytes);

}  // namespace korvel
