/*
 * Finds a named entry in an archive held in memory and unpacks it into the caller's buffer.
 * ReadArchiveEntry walks the headers from the front, checks each entry's lengths against the bytes
 * left, and hands the first one that has data and a matching name to DecodeEntry. The bytes are
 * copied out only after the five stages succeed and the result fits, so a failed decode leaves the
 * destination and `decodedSize` untouched.
 */
#include "endgame/archive_reader.h"

#include <cstring>
#include <memory>

#include "endgame/archive_format.h"
#include "endgame/archive_stages.h"

namespace korvel {
namespace {

using namespace archive;

struct EntryHeader {
  int kind;
  std::uint32_t nameLength;
  std::int64_t dataLength;
};

// `p` must have kHeaderSize readable bytes; both callers' length checks come first.
EntryHeader ReadHeader(const std::uint8_t* p) {
  EntryHeader header;
  header.kind = p[0];
  header.nameLength = std::uint32_t{p[2]} | (std::uint32_t{p[3]} << 8);
  const std::uint32_t raw = std::uint32_t{p[4]} | (std::uint32_t{p[5]} << 8) | (std::uint32_t{p[6]} << 16) |
                            (std::uint32_t{p[7]} << 24);
  // Going through int32_t keeps the sign: FF FF FF FF reads as -1, which WithinLimits turns down.
  header.dataLength = static_cast<std::int32_t>(raw);
  return header;
}

// A negative data length is as unusable as one that is too long.
bool WithinLimits(const EntryHeader& header) {
  return header.nameLength <= kMaxNameLength && header.dataLength >= 0 && header.dataLength <= kMaxDataLength;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The stored name ends at its first zero byte or at the end of its field.
bool NameMatches(const std::uint8_t* field, std::uint32_t fieldLength, std::string_view wanted) {
  // A field of 3 bytes holding "AB" and a zero has length 2. Without a zero the whole field is the
  // name.
  const void* zero = std::memchr(field, 0, fieldLength);
  const std::size_t length = zero ? static_cast<const std::uint8_t*>(zero) - field : fieldLength;
  if (length != wanted.size()) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (LowerAscii(static_cast<char>(field[i])) != LowerAscii(wanted[i])) return false;
  return true;
}

// Runs the five stages; the two byte buffers take turns as input and output.
int DecodeEntry(const std::uint8_t* data, std::size_t size, std::uint8_t* destination,
                std::size_t destinationSize, std::size_t* decodedSize, const std::atomic<bool>* abandon) {
  // The three buffers take 7.8 MB together, too much to put on the stack, and are released on
  // every return path.
  const std::unique_ptr<std::uint8_t[]> a(new std::uint8_t[kWorkSize]);
  const std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[kWorkSize]);
  const std::unique_ptr<std::uint32_t[]> links(new std::uint32_t[kWorkSize]);
  std::size_t sizeA = 0;
  std::size_t sizeB = 0;
  // The stages write to a, b, a, b and a, so the final bytes are in `a`. The && chain stops at the
  // first failure, so no stage runs on the output of a failed one.
  const bool decoded = ArithmeticDecode(data, size, a.get(), kWorkSize, sizeA, abandon) &&
                       RunLengthDecode(a.get(), sizeA, b.get(), kWorkSize, sizeB) &&
                       MoveToFrontDecode(b.get(), sizeB, a.get(), kWorkSize, sizeA) &&
                       InverseBlockSort(a.get(), sizeA, b.get(), kWorkSize, links.get(), kWorkSize, sizeB, abandon) &&
                       RunLengthDecode(b.get(), sizeB, a.get(), kWorkSize, sizeA);
  if (!decoded || sizeA > destinationSize) return kArchiveEntryUndecodable;
  if (sizeA > 0) std::memcpy(destination, a.get(), sizeA);
  if (decodedSize) *decodedSize = sizeA;
  return kArchiveEntryDecoded;
}

}  // namespace

int ReadArchiveEntry(const std::uint8_t* archive, std::size_t length, std::string_view name,
                     std::uint8_t* destination, std::size_t destinationSize, std::size_t* decodedSize,
                     const std::atomic<bool>* abandon) {
  if (archive == nullptr || length < kHeaderSize) return kArchiveInvalid;
  EntryHeader header = ReadHeader(archive);
  // Only a bad first header makes the archive invalid; a later one out of limits just ends the
  // search as not found.
  if (header.kind < kFirstKindMin || header.kind > kFirstKindMax || !WithinLimits(header))
    return kArchiveInvalid;
  std::size_t offset = 0;
  for (;;) {
    // An entry that runs past the end of the archive ends the walk, the first one included.
    const std::size_t nameAt = offset + kHeaderSize;
    // The tests subtract from what is left instead of adding to the offset, so they cannot wrap: a
    // full header is known to fit, and the second test runs only once the name fits too.
    const auto dataLength = static_cast<std::size_t>(header.dataLength);
    if (length - nameAt < header.nameLength || length - nameAt - header.nameLength < dataLength)
      return kArchiveEntryNotFound;
    const std::size_t dataAt = nameAt + header.nameLength;
    // An entry without data is passed over even when its name matches, so a later one of the same
    // name can still be found.
    if (dataLength != 0 && NameMatches(archive + nameAt, header.nameLength, name))
      return DecodeEntry(archive + dataAt, dataLength, destination, destinationSize, decodedSize, abandon);
    // Each step moves on by at least the 8 header bytes, so the walk must end.
    offset = dataAt + dataLength;
    if (length - offset < kHeaderSize) return kArchiveEntryNotFound;
    header = ReadHeader(archive + offset);
    if (!WithinLimits(header)) return kArchiveEntryNotFound;
  }
}

}  // namespace korvel
