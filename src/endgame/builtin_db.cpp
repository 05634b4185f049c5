#include "endgame/builtin_db.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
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

// The program's own copy is decoded beside the rest of the start-up, by a thread of its own, and
// a probe that comes before it is done waits for it. Decoding costs about a tenth of a second of
// processor time, more than all the rest of the engine's start, and most searches right after a
// start never reach a position with two pieces a side or fewer; decoded in the search that first
// needed it, it would make that one move late by as much. Only that copy is decoded this way: its
// entries are the committed archive, which a test decodes whole, so it is known to load. A file
// from the working folder may be damaged and is decoded at load, where a damaged entry is refused.
std::atomic<bool> ownCopyWaiting{false};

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
bool DecodeTables(std::span<const std::uint8_t> archive, const std::atomic<bool>* abandon = nullptr) {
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
    if (ReadArchiveEntry(archive.data(), archive.size(), entry.name, entry.table, entry.capacity, &decoded,
                         abandon) != kArchiveEntryDecoded ||
        decoded != entry.exactSize)
      all = false;
  }
  return all;
}

// The decoding thread of the program's own copy. Load, release and the end of the process stop it
// (it gives up within a millisecond) before they replace or free the tables, so a short-lived
// process does not wait for a decoding it never needed.
class OwnCopyDecoder {
 public:
  ~OwnCopyDecoder() { Stop(); }

  // The tables wait from here on until the decoding is done.
  void Start() {
    Stop();
    abandon_.store(false);
    ownCopyWaiting.store(true, std::memory_order_release);
    try {
      thread_ = std::thread([this] { Decode(); });
    } catch (const std::system_error&) {
      Decode();  // no thread to be had: decoded now
    }
  }
  // For a probe: returns once the tables hold the decoded copy.
  void Wait() {
    std::unique_lock<std::mutex> lock(lock_);
    done_.wait(lock, [] { return !ownCopyWaiting.load(std::memory_order_acquire); });
  }
  // Ends a decoding still running, leaving the tables unloaded.
  void Stop() {
    if (!thread_.joinable()) return;
    abandon_.store(true);
    thread_.join();
  }

 private:
  void Decode() {
    // The committed archive decodes whole (tested); should it ever not, or should the decoding be
    // given up, the tables answer unknown rather than the draws an empty table would give.
    if (!DecodeTables(BuiltinDatabaseArchive(), &abandon_)) fourPieceTable.reset();
    {
      const std::lock_guard<std::mutex> lock(lock_);
      ownCopyWaiting.store(false, std::memory_order_release);
    }
    done_.notify_all();
  }

  std::thread thread_;
  std::atomic<bool> abandon_{false};
  std::mutex lock_;
  std::condition_variable done_;
};
OwnCopyDecoder ownCopyDecoder;  // after the tables: ended before them at exit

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
    ownCopyDecoder.Start();
    return;
  }
  if (status == ArchiveFile::kUnusable || !DecodeTables(file)) {
    db.loaded = false;
    // Said rather than left as no database at all: the file is there, and it is damaged.
    if (db.unusedFile.empty())
      db.unusedFile =
          archivePath +
          (status == ArchiveFile::kUnusable ? " cannot be read"
                                            : " is damaged: its archive cannot be decoded") +
          "; remove it to use the program's own copy, or make it again with korvel-tool build-wld " +
          archivePath;
  }
}

void ReleaseBuiltinDb() {
  ownCopyDecoder.Stop();
  fourPieceTable.reset();
}

int ProbeBuiltinDb(const Board& board) {
  if (ownCopyWaiting.load(std::memory_order_acquire)) ownCopyDecoder.Wait();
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
