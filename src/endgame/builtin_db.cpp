#include "endgame/builtin_db.h"

#include <cstring>
#include <fstream>
#include <iterator>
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

// The whole file, or nothing when it cannot be opened or read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return bytes;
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

  // An empty or unreadable file counts as absent: the program's own copy is used instead.
  const std::vector<std::uint8_t> file = ReadWholeFile(archivePath);
  std::span<const std::uint8_t> archive(file);
  if (file.empty()) {
    archive = BuiltinDatabaseArchive();
    db.builtIn = true;
  }
  const struct {
    const char* name;
    std::uint8_t* table;
    std::size_t size;
  } entries[] = {
      {"2pc.cdb", twoPieceTable, kTwoPieceBytes},
      {"3pc.cdb", threePieceTable, kThreePieceBytes},
      {"4pc.cdb", fourPieceTable.get(), kFourPieceStorage},
  };
  for (const auto& entry : entries)
    if (ReadArchiveEntry(archive.data(), archive.size(), entry.name, entry.table, entry.size) !=
        kArchiveEntryDecoded)
      db.loaded = false;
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
