#include "endgame/builtin_db.h"

#include <cstring>
#include <fstream>
#include <memory>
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

  fourPieceTable.reset(new std::uint8_t[kFourPieceStorage]);
  std::memset(fourPieceTable.get(), 0, kFourPieceStorage);
  std::memset(twoPieceTable, 0, sizeof twoPieceTable);
  std::memset(threePieceTable, 0, sizeof threePieceTable);

  // An absent or empty file gives way to the program's own copy; a file that cannot be read
  // leaves the tables unloaded, like a damaged one.
  std::vector<std::uint8_t> file;
  const ArchiveFile status = ReadArchiveFile(archivePath, file);
  std::span<const std::uint8_t> archive(file);
  if (status == ArchiveFile::kAbsent) {
    archive = BuiltinDatabaseArchive();
    db.builtIn = true;
  }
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
  for (const auto& entry : entries) {
    std::size_t decoded = 0;
    if (ReadArchiveEntry(archive.data(), archive.size(), entry.name, entry.table, entry.capacity, &decoded) !=
            kArchiveEntryDecoded ||
        decoded != entry.exactSize)
      db.loaded = false;
  }
}

void ReleaseBuiltinDb() { fourPieceTable.reset(); }

int ProbeBuiltinDb(const Board& board) {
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
