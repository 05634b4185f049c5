/*
 * Turns an index into one block of bytes and back. Writing goes through Prepare, which makes the
 * game records, the refusal texts and the header with its hash, while the position arrays go out
 * straight from the index. Reading moves from the cheapest check to the dearest: the header's
 * magic, version and source, then the lengths, the hash, and at last the records themselves.
 * ReadGames has to run before ReadPositions, which relies on the verdicts and move counts it has
 * filled in.
 */
#include "collections/index_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "collections/content_hash.h"
#include "platform/replacing_file.h"

namespace korvel {
namespace {

static_assert(std::endian::native == std::endian::little, "index files are written as the memory holds them");
// Both types go to and from the file as raw memory, so a change in their size or layout is a
// change of the format and needs a new kFormatVersion.
static_assert(sizeof(PositionKey) == 16 && sizeof(PositionOccurrence) == 8);

constexpr char kMagic[8] = {'K', 'O', 'R', 'V', 'E', 'L', 'P', 'I'};
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::size_t kHeaderBytes = 64;
// MendIndexHash writes at this offset; the assertion after Header ties it to the field's real
// place.
constexpr std::size_t kHashOffset = 56;
// A refusal text says where and why in one line; a longer one is no text this program wrote.
constexpr std::uint32_t kMaxRefusalBytes = 4096;
// ReadGames refuses a status above this one, so it has to name the enumerator with the largest
// value.
constexpr std::uint8_t kLastStatus = static_cast<std::uint8_t>(PdnGameStatus::kImpossiblePosition);

// Copied whole with memcpy. The order and widths of the fields leave no padding: 8 + 4 + 4 + 3 * 8
// + 4 * 4 + 8 makes 64 bytes.
struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t gameCount;
  std::uint64_t sourceSize;
  std::int64_t sourceModifiedNs;
  std::uint64_t sourceHash;
  std::uint32_t positionCount;
  std::uint32_t occurrenceCount;
  std::uint32_t refusedCount;
  std::uint32_t textBytes;
  std::uint64_t payloadHash;
};
static_assert(sizeof(Header) == kHeaderBytes && offsetof(Header, payloadHash) == kHashOffset);

// The last byte fills the record up to four bytes, so no unset padding gets into the file or its
// hash; the reader insists that it is 0.
struct GameRecordOnDisk {
  std::uint16_t plies;
  std::uint8_t status;
  std::uint8_t zero;
};

// No offset is kept: a text begins where the one before it ends, so the records and the texts must
// stay in the same order.
struct RefusalOnDisk {
  std::uint32_t game;
  std::uint32_t length;
};

// The sections' lengths in bytes, in file order, as the header's counts give them.
struct Sections {
  std::uint64_t bytes[6];
  std::uint64_t Total() const {
    std::uint64_t total = 0;
    for (std::uint64_t b : bytes) total += b;
    return total;
  }
};

// The counts are widened to 64 bits before the arithmetic, so no header can make a length wrap.
// With 2 games, 1 refusal of 20 bytes, 3 positions and 5 occurrences the sections take 8, 8, 20,
// 48, 16 and 40 bytes, 140 in all.
Sections SectionsOf(const Header& header) {
  return {{std::uint64_t{header.gameCount} * sizeof(GameRecordOnDisk),
           std::uint64_t{header.refusedCount} * sizeof(RefusalOnDisk), header.textBytes,
           std::uint64_t{header.positionCount} * sizeof(PositionKey),
           (std::uint64_t{header.positionCount} + 1) * sizeof(std::uint32_t),
           std::uint64_t{header.occurrenceCount} * sizeof(PositionOccurrence)}};
}

// Each section hashed on its own and the hashes folded in order, so the writer can hash what it
// writes section by section.
std::uint64_t FoldHashes(const std::string_view (&sections)[6]) {
  std::uint64_t folded = 0;
  // Without the rotation, two sections could change places and leave the result of the xor as it
  // was.
  for (const std::string_view section : sections) folded = std::rotl(folded, 7) ^ ContentHash(section);
  return folded;
}

template <typename T>
std::string_view BytesOf(const std::vector<T>& values) {
  // The view points into the vector, which must outlive it and keep its size meanwhile.
  return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

// No square may hold both colours, and a king must stand on an occupied square. Black 0011 and
// White 0110 share a bit, so such a key is refused.
bool PossibleKey(const PositionKey& key) {
  return (key.black & key.white) == 0 && (key.kings & ~(key.black | key.white)) == 0 && key.sideToMove <= 1;
}

// The header's counts against the bytes there are, and the sections' places.
bool SplitSections(std::string_view bytes, Header& header, std::string_view (&sections)[6]) {
  if (bytes.size() < kHeaderBytes) return false;
  std::memcpy(&header, bytes.data(), kHeaderBytes);
  const Sections lengths = SectionsOf(header);
  // The lengths must match exactly, so a file with bytes left over is refused as well as one cut
  // short. The size test above keeps the subtraction from wrapping.
  if (lengths.Total() != bytes.size() - kHeaderBytes) return false;
  std::size_t at = kHeaderBytes;
  for (int i = 0; i < 6; ++i) {
    sections[i] = bytes.substr(at, lengths.bytes[i]);
    at += lengths.bytes[i];
  }
  return true;
}

template <typename T>
void CopyInto(std::string_view section, std::vector<T>& values) {
  // The division leaves no remainder, because SectionsOf made the length as a multiple of the
  // record's size. The bytes are copied rather than used in place, since the refusal texts can
  // have any length and may leave the later sections unaligned.
  values.resize(section.size() / sizeof(T));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!section.empty()) std::memcpy(values.data(), section.data(), section.size());
}

// Fills index.games from the first three sections. The refusals must be as many as the refused
// games, each must name a refused game, and their numbers must strictly rise; together this gives
// every refused game exactly one text.
bool ReadGames(const std::string_view (&sections)[6], CollectionIndex& index) {
  std::vector<GameRecordOnDisk> games;
  CopyInto(sections[0], games);
  index.games.assign(games.size(), {});
  std::uint32_t refusedGames = 0;
  for (std::size_t g = 0; g < games.size(); ++g) {
    if (games[g].status > kLastStatus || games[g].zero != 0 || games[g].plies > kMaxGameMoves) return false;
    index.games[g].plies = games[g].plies;
    index.games[g].status = static_cast<PdnGameStatus>(games[g].status);
    refusedGames += index.games[g].Refused() ? 1 : 0;
  }
  std::vector<RefusalOnDisk> refusals;
  CopyInto(sections[1], refusals);
  if (refusals.size() != refusedGames) return false;
  // Where the next text begins: after texts of 20 and 35 bytes the third starts at 55. It has 64
  // bits so that adding a length cannot wrap before the comparison.
  std::uint64_t textAt = 0;
  for (std::size_t r = 0; r < refusals.size(); ++r) {
    const RefusalOnDisk& refusal = refusals[r];
    if (refusal.game >= games.size() || (r > 0 && refusal.game <= refusals[r - 1].game)) return false;
    if (!index.games[refusal.game].Refused() || refusal.length == 0 || refusal.length > kMaxRefusalBytes)
      return false;
    if (textAt + refusal.length > sections[2].size()) return false;
    index.games[refusal.game].refusal = std::string(sections[2].substr(textAt, refusal.length));
    textAt += refusal.length;
  }
  // Bytes after the last text would belong to no game.
  return textAt == sections[2].size();
}

// Works in two passes. The first shows that firstOccurrence rises strictly from 0 to the number of
// occurrences; until that holds, the second may not use its entries as subscripts.
bool ReadPositions(const std::string_view (&sections)[6], CollectionIndex& index) {
  PositionIndex& positions = index.positions;
  CopyInto(sections[3], positions.keys);
  CopyInto(sections[4], positions.firstOccurrence);
  CopyInto(sections[5], positions.occurrences);
  // Reading entry k + 1 is in range for the last key too, since SectionsOf gives firstOccurrence
  // one entry more than there are keys.
  for (std::size_t k = 0; k < positions.keys.size(); ++k) {
    if (!PossibleKey(positions.keys[k]) || (k > 0 && !(positions.keys[k - 1] < positions.keys[k])))
      return false;
    // Every position was reached by some game, so each has at least one occurrence.
    if (positions.firstOccurrence[k] >= positions.firstOccurrence[k + 1]) return false;
  }
  // The section has at least one entry even when there are no positions, so front and back exist.
  if (positions.firstOccurrence.front() != 0 ||
      positions.firstOccurrence.back() != positions.occurrences.size())
    return false;
  // Every game read stood in its start position at ply 0, and there only once.
  std::vector<std::uint8_t> starts(index.games.size(), 0);
  for (std::size_t k = 0; k < positions.keys.size(); ++k) {
    for (std::uint32_t o = positions.firstOccurrence[k]; o < positions.firstOccurrence[k + 1]; ++o) {
      const PositionOccurrence& at = positions.occurrences[o];
      if (at.game >= index.games.size() || index.games[at.game].Refused()) return false;
      if (at.ply > index.games[at.game].plies || at.reserved != 0) return false;
      // Checked against the longest possible move list, not against the moves of this position;
      // MovesPlayedFrom compares the place with the real count.
      if (at.nextMove != kNoNextMove && at.nextMove >= kMaxMoves) return false;
      // A game stands in a position once in the index, and the games come in file order.
      if (o > positions.firstOccurrence[k] && at.game <= positions.occurrences[o - 1].game) return false;
      if (at.ply == 0 && starts[at.game]++ != 0) return false;
    }
  }
  for (std::size_t g = 0; g < index.games.size(); ++g)
    if (!index.games[g].Refused() && starts[g] != 1) return false;
  return true;
}

bool WriteBytes(std::FILE* stream, std::string_view bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

// The header and the sections of an index, ready to be written.
struct IndexBytes {
  Header header{};
  std::vector<GameRecordOnDisk> games;
  std::vector<RefusalOnDisk> refusals;
  std::string texts;
};

// Copies the games and the texts but hashes the position arrays where they lie in the index, so
// the index must not change between this call and the writing.
IndexBytes Prepare(const CollectionIndex& index) {
  IndexBytes out;
  for (std::size_t g = 0; g < index.games.size(); ++g) {
    const GameReading& game = index.games[g];
    out.games.push_back({game.plies, static_cast<std::uint8_t>(game.status), 0});
    if (!game.Refused()) continue;
    // A refused game always says why, so that the list never shows one without its reason.
    std::string text = game.refusal.empty() ? SkipReason(game.status) : game.refusal;
    // ReadGames refuses a longer text and with it the whole file, so the text is cut to the same
    // limit here.
    text.resize(std::min<std::size_t>(text.size(), kMaxRefusalBytes));
    out.refusals.push_back({static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(text.size())});
    out.texts += text;
  }
  Header& header = out.header;
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kFormatVersion;
  header.gameCount = static_cast<std::uint32_t>(index.games.size());
  header.sourceSize = index.source.size;
  header.sourceModifiedNs = index.source.modifiedNs;
  header.sourceHash = index.source.contentHash;
  header.positionCount = static_cast<std::uint32_t>(index.positions.keys.size());
  header.occurrenceCount = static_cast<std::uint32_t>(index.positions.occurrences.size());
  header.refusedCount = static_cast<std::uint32_t>(out.refusals.size());
  header.textBytes = static_cast<std::uint32_t>(out.texts.size());
  // IndexFileBytes and WriteIndexFile must put out these same six sections in this same order, or
  // the hash will not fit.
  const std::string_view sections[6] = {BytesOf(out.games),
                                        BytesOf(out.refusals),
                                        out.texts,
                                        BytesOf(index.positions.keys),
                                        BytesOf(index.positions.firstOccurrence),
                                        BytesOf(index.positions.occurrences)};
  header.payloadHash = FoldHashes(sections);
  return out;
}

}  // namespace

IndexFileResult ReadIndexBytes(std::string_view bytes, const std::optional<IndexSource>& expected,
                               CollectionIndex& index) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return IndexFileResult::kDamaged;
  Header header;
  // The version is looked at before the other fields, because another format may lay them out
  // differently.
  std::memcpy(&header, bytes.data(), kHeaderBytes);
  // An index of an older format, or of the file as it was before, is not damaged but out of date.
  if (header.version != kFormatVersion) return IndexFileResult::kStale;
  const IndexSource source{header.sourceSize, header.sourceModifiedNs, header.sourceHash, header.gameCount};
  // Without an expected source, an index of any file goes on to the checks below.
  if (expected && source != *expected) return IndexFileResult::kStale;
  std::string_view sections[6];
  // SplitSections has to succeed first, since it sets the views that FoldHashes reads.
  if (!SplitSections(bytes, header, sections) || FoldHashes(sections) != header.payloadHash)
    return IndexFileResult::kDamaged;
  // Filled apart from the caller's index, which thus stays as it was when a check fails halfway.
  CollectionIndex read;
  read.source = source;
  if (!ReadGames(sections, read) || !ReadPositions(sections, read)) return IndexFileResult::kDamaged;
  index = std::move(read);
  return IndexFileResult::kRead;
}

IndexFileResult ReadIndexFile(const std::string& path, const std::optional<IndexSource>& expected,
                              CollectionIndex& index) {
  // O_NONBLOCK keeps open from waiting when the path names a pipe that nobody writes to; the
  // S_ISREG test below then turns it away.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Any failure to open counts as missing, a lack of permission among them.
  if (fd < 0) return IndexFileResult::kMissing;
  struct stat status {};
  IndexFileResult result = IndexFileResult::kDamaged;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_size >= static_cast<off_t>(kHeaderBytes)) {
    // Mapped rather than read: the index can be as large as a few hundred megabytes, and the
    // copy into its vectors is then the only one.
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      // What is read owns its data, copied out of the mapping, so the mapping can go as soon as
      // this returns.
      result = ReadIndexBytes(std::string_view(static_cast<const char*>(mapped), size), expected, index);
      munmap(mapped, size);
    }
  }
  close(fd);
  return result;
}

// Builds the whole file in memory, the position arrays included, where WriteIndexFile hands each
// section to the stream in turn.
std::string IndexFileBytes(const CollectionIndex& index) {
  const IndexBytes prepared = Prepare(index);
  std::string bytes(reinterpret_cast<const char*>(&prepared.header), kHeaderBytes);
  for (const std::string_view section :
       {BytesOf(prepared.games), BytesOf(prepared.refusals), std::string_view(prepared.texts),
        BytesOf(index.positions.keys), BytesOf(index.positions.firstOccurrence),
        BytesOf(index.positions.occurrences)})
    bytes += section;
  return bytes;
}

bool WriteIndexFile(const std::string& path, const CollectionIndex& index) {
  const IndexBytes prepared = Prepare(index);
  ReplacingFile file;
  if (!file.Open(path)) return false;
  bool ok = WriteBytes(file.stream(),
                       std::string_view(reinterpret_cast<const char*>(&prepared.header), kHeaderBytes));
  // After the first failed write ok stays false and the remaining sections are skipped.
  for (const std::string_view section :
       {BytesOf(prepared.games), BytesOf(prepared.refusals), std::string_view(prepared.texts),
        BytesOf(index.positions.keys), BytesOf(index.positions.firstOccurrence),
        BytesOf(index.positions.occurrences)})
    ok = ok && WriteBytes(file.stream(), section);
  if (!ok) {
    file.Discard();
    return false;
  }
  return file.Commit();
}

// Looks at the lengths alone: the magic, the version and the records may be wrong and stay so.
bool MendIndexHash(std::string& bytes) {
  Header header;
  std::string_view sections[6];
  if (!SplitSections(bytes, header, sections)) return false;
  // The views point into `bytes`, but the hash covers nothing of the header, so writing it there
  // does not change what was hashed.
  const std::uint64_t hash = FoldHashes(sections);
  std::memcpy(bytes.data() + kHashOffset, &hash, sizeof hash);
  return true;
}

}  // namespace korvel
