#pragma once
// Reading one named entry of a database archive.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvel {

enum ArchiveReadResult : int {
  kArchiveEntryDecoded = 1,       // found and decoded into the destination
  kArchiveEntryNotFound = 0,      // name absent, or a later header out of limits or past the end
  kArchiveInvalid = -1,           // shorter than a header, or the first header out of limits
  kArchiveEntryUndecodable = -2,  // found, but a stage would overflow its buffer or the
                                  // destination; the destination is left untouched
};

// Finds the entry called `name` (letter case ignored; entries without data are skipped) and
// decodes it into `destination`, which receives exactly the decoded bytes from its first byte.
// Safe on any bytes: nothing is read or written outside the given buffers. `decodedSize`, when
// given, receives the number of bytes decoded (with kArchiveEntryDecoded only). When `abandon`
// is given and becomes true, the decoding stops soon after with kArchiveEntryUndecodable.
int ReadArchiveEntry(const std::uint8_t* archive, std::size_t length, std::string_view name,
                     std::uint8_t* destination, std::size_t destinationSize,
                     std::size_t* decodedSize = nullptr, const std::atomic<bool>* abandon = nullptr);

}  // namespace korvel
