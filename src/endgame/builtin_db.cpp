#include "endgame/builtin_db.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "endgame/archive_reader.h"
#include "endgame/builtin_archive.h"
#include "endgame/builtin_index.h"

namespace korvel {
namespace {

// The process-wide tables: written only by the loader, while no search runs, and read by all
// search threads at once without locks.
std::uint8_t twoPieceTable[kTwoPieceBytes];
std::uint8_t threePieceTable[kThreePieceBytes];
std::unique_ptr<std::uint8_t[]> fourPieceTable;  // allocated at each load, freed on release

// The program's own copy is decoded by the first probe that needs it, not at load: most runs
// never reach a position with two pieces a side or fewer (a short search, a match that ends in the
// middle game), and decoding costs about a tenth of a second. Only that copy waits: its entries
// are the committed archive, which a test decodes whole, so it is known to load. A file from the
// working folder may be damaged and is decoded at load, where a damaged entry is refused.
std::atomic<bool> ownCopyWaiting{false};
std::mutex ownCopyLock;

constexpr const char* kArchiveFileName = "database.pcd";

// No sound archive comes near this: each entry holds at most about 1.2 MB. A larger file is not
// read into memory at all.
constexpr std::streamoff kMaxArchiveFileBytes = 64 << 20;

enum class ArchiveFile { kAbsent, kRead, kUnusable };

// An absent or empty file is kAbsent; one too large or failing to read is kUnusable.
ArchiveFile ReadArchiveFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return ArchiveFile::kAbsent;
  const std::streamoff size = in.tellg();
  if (size == 0) return ArchiveFile::kAbsent;
  if (size < 0 || size > kMaxArchiveFileBytes) return ArchiveFile::kUnusable;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  return in ? ArchiveFile::kRead : ArchiveFile::kUnusable;
}

int Exchanged(int value) {
  return value == kDbBlackWins ? kDbWhiteWins : (value == kDbWhiteWins ? kDbBlackWins : value);
}

// Allocates the tables, decodes the three entries into them and says whether each decoded to
// exactly its table.
bool DecodeTables(std::span<const std::uint8_t> archive) {
  fourPieceTable.reset(new std::uint8_t[kFourPieceStorage]);
  std::memset(fourPieceTable.get(), 0, kFourPieceStorage);
  std::memset(twoPieceTable, 0, sizeof twoPieceTable);
  std::memset(threePieceTable, 0, sizeof threePieceTable);
  // Each entry must decode to exactly its table: a damaged byte can give a shorter stream that
  // still decodes, and a table filled only in part would answer won positions as draws.
  const struct {
    const char* name;
    std::uint8_t* table;
    std::size_t capacity;
    std::size_t exactSize;
  } entries[] = {
      {"2pc.cdb", twoPieceTable, kTwoPieceBytes, kTwoPieceBytes},
      {"3pc.cdb", threePieceTable, kThreePieceBytes, kThreePieceBytes},
      {"4pc.cdb", fourPieceTable.get(), kFourPieceStorage, kFourPieceEntryBytes},
  };
  bool all = true;
  for (const auto& entry : entries) {
    std::size_t decoded = 0;
    if (ReadArchiveEntry(archive.data(), archive.size(), entry.name, entry.table, entry.capacity, &decoded) !=
            kArchiveEntryDecoded ||
        decoded != entry.exactSize)
      all = false;
  }
  return all;
}

// Run by the first probe after a load of the program's own copy, by whichever search thread gets
// there first; the others wait for it.
void DecodeOwnCopy() {
  const std::lock_guard<std::mutex> lock(ownCopyLock);
  if (!ownCopyWaiting.load(std::memory_order_relaxed)) return;
  // The committed archive decodes whole (tested); should it ever not, the tables answer unknown
  // rather than the draws an empty table would give.
  if (!DecodeTables(BuiltinDatabaseArchive())) fourPieceTable.reset();
  ownCopyWaiting.store(false, std::memory_order_release);
}

}  // namespace

void LoadBuiltinDb(EndgameDb& db) { LoadBuiltinDbFrom(kArchiveFileName, db); }

void LoadBuiltinDbFrom(const std::string& archivePath, EndgameDb& db) {
  db.maxPieces = 4;
  db.maxWhite = 2;
  db.maxBlack = 2;
  db.kind = kDbKindBuiltIn;
  db.loaded = true;
  db.builtIn = false;
  db.driver = nullptr;
  ReleaseBuiltinDb();

  // An absent or empty file gives way to the program's own copy; a file that cannot be read
  // leaves the tables unloaded, like a damaged one.
  std::vector<std::uint8_t> file;
  const ArchiveFile status = ReadArchiveFile(archivePath, file);
  if (status == ArchiveFile::kAbsent) {
    db.builtIn = true;
    ownCopyWaiting.store(true, std::memory_order_release);
    return;
  }
  if (!DecodeTables(file)) db.loaded = false;
}

void ReleaseBuiltinDb() {
  ownCopyWaiting.store(false, std::memory_order_relaxed);
  fourPieceTable.reset();
}

int ProbeBuiltinDb(const Board& board) {
  if (ownCopyWaiting.load(std::memory_order_acquire)) DecodeOwnCopy();
  const std::uint8_t* four = fourPieceTable.get();
  if (four == nullptr) return kDbUnknown;
  bool mirrored = false;
  int pieces = 0;
  const int index = BuiltinDbIndex(board, mirrored, pieces);
  int value = kDbUnknown;
  switch (pieces) {
    case 1:
      return index;
    case 2:
      value = PackedEntry(twoPieceTable, static_cast<std::uint32_t>(index));
      break;
    case 3:
      value = PackedEntry(threePieceTable, static_cast<std::uint32_t>(index));
      break;
    case 4:
      value = PackedEntry(four, static_cast<std::uint32_t>(index));
      break;
    default:
      return kDbUnknown;
  }
  return mirrored ? Exchanged(value) : value;
}

}  // namespace korvel
