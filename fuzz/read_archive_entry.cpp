// Fuzz target: the database archive reader on arbitrary bytes must never read or write outside
// its buffers, whatever the headers claim and whatever the compressed data decode to.
//
// The first byte picks what the rest is: a whole archive; the data of one entry behind a valid
// header (so that the decoding stages see arbitrary streams); or the direct input of the later
// stages, which arbitrary arithmetic-coded data rarely reach in a useful shape.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "endgame/archive_reader.h"
#include "endgame/archive_stages.h"
#include "endgame/archive_writer.h"

namespace {

using namespace korvel;

void CheckResult(int result) {
  if (result < kArchiveEntryUndecodable || result > kArchiveEntryDecoded) std::abort();
}

void ReadWholeArchive(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t> destination(1 << 16);
  for (const char* name : {"2pc.cdb", "3PC.CDB", "4pc.cdb", ""})
    CheckResult(ReadArchiveEntry(data, size, name, destination.data(), destination.size()));
  CheckResult(ReadArchiveEntry(data, size, "2pc.cdb", nullptr, 0));
}

void ReadOneEntry(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> archive;
  if (!AppendRawArchiveEntry(archive, 1, "e", std::vector<std::uint8_t>(data, data + size))) return;
  static std::vector<std::uint8_t> destination(1 << 16);
  CheckResult(ReadArchiveEntry(archive.data(), archive.size(), "E", destination.data(), destination.size()));
}

void RunLaterStages(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kCapacity = 1 << 16;
  static std::vector<std::uint8_t> a(kCapacity), b(kCapacity);
  static std::vector<std::uint32_t> links(kCapacity);
  std::size_t sizeA = 0, sizeB = 0;
  if (archive::RunLengthDecode(data, size, a.data(), a.size(), sizeA) && sizeA > a.size()) std::abort();
  if (archive::MoveToFrontDecode(data, size, b.data(), b.size(), sizeB) && sizeB != size) std::abort();
  if (archive::InverseBlockSort(data, size, a.data(), a.size(), links.data(), links.size(), sizeA) &&
      sizeA > a.size())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0:
      ReadWholeArchive(data + 1, size - 1);
      break;
    case 1:
      ReadOneEntry(data + 1, size - 1);
      break;
    default:
      RunLaterStages(data + 1, size - 1);
      break;
  }
  return 0;
}
