// A stand-in for the outside endgame-database driver, built as libegdb.so for the tests. It
// answers from the built-in 4-piece tables, so that the program's driver path (loading the
// library, identify, open, lookup through the record's first pointer, close through its fifth)
// runs for real.
//
// A directory holds a database this driver recognises when it contains "egdb_fake.txt" with four
// numbers: the type code to report, the largest piece count, 1 if egdb_open succeeds (0 if it
// fails), and 1 if conditional lookups should answer "unknown" (as a driver does when the
// position is not in its cache). The tables are read from "database.pcd" in that directory, or
// from the program's own copy when there is none.
#include <cstdio>
#include <string>

#include "board/board.h"
#include "endgame/builtin_db.h"
#include "endgame/egdb_driver.h"

namespace {

using namespace korvel;

struct FakeConfig {
  int type = 0;
  int maxPieces = 0;
  int opens = 0;
  int conditionalUnknown = 0;
};

// What the tests read back through egdb_fake_report.
struct FakeReport {
  int identifies = 0;
  int lookups = 0;
  int closes = 0;
  int wrongSlotCalls = 0;
  int openedPieces = 0;
  int openedCacheMegabytes = 0;
  int lastConditional = -1;
};

FakeReport report;

bool ReadConfig(const char* directory, FakeConfig& config) {
  const std::string path = std::string(directory) + "/egdb_fake.txt";
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (!in) return false;
  const int read = std::fscanf(in, "%d %d %d %d", &config.type, &config.maxPieces, &config.opens,
                               &config.conditionalUnknown);
  std::fclose(in);
  return read == 4;
}

struct FakeDriver {
  EgdbDriverHead head;
  FakeConfig config;
  EndgameDb tables;
};

int Lookup(void* handle, EgdbPosition* position, int color, int conditional) {
  auto* driver = static_cast<FakeDriver*>(handle);
  ++report.lookups;
  report.lastConditional = conditional;
  if (conditional && driver->config.conditionalUnknown) return 0;
  Board board{};
  board.pieces[kBlack] = position->blackMen | position->blackKings;
  board.pieces[kWhite] = position->whiteMen | position->whiteKings;
  board.kings = position->blackKings | position->whiteKings;
  board.sideToMove = static_cast<std::uint8_t>(color ? kWhite : kBlack);
  RecomputeDerived(board);
  if (board.pieceCount[kBlack] > 2 || board.pieceCount[kWhite] > 2) return 0;
  const int value = ProbeBuiltinDb(board);
  if (value == kDbDraw) return kEgdbDraw;
  if (value == kDbBlackWins) return color ? kEgdbLoss : kEgdbWin;
  if (value == kDbWhiteWins) return color ? kEgdbWin : kEgdbLoss;
  return 0;
}

int Close(void* handle) {
  ++report.closes;
  delete static_cast<FakeDriver*>(handle);
  ReleaseBuiltinDb();
  return 0;
}

int WrongSlot() {
  ++report.wrongSlotCalls;
  return -1;
}

}  // namespace

extern "C" {

int egdb_identify(char* directory, int* type, int* maxPieces) {
  ++report.identifies;
  FakeConfig config;
  if (directory == nullptr || !ReadConfig(directory, config)) return 1;
  *type = config.type;
  *maxPieces = config.maxPieces;
  return 0;
}

void* egdb_open(int bitboardType, int pieces, int cacheMegabytes, char* directory, EgdbMessageFn message) {
  FakeConfig config;
  if (bitboardType != kEgdbFourSetPosition || directory == nullptr || !ReadConfig(directory, config) ||
      !config.opens)
    return nullptr;
  auto* driver = new FakeDriver;
  driver->head.lookup = Lookup;
  driver->head.second = reinterpret_cast<void*>(WrongSlot);
  driver->head.third = reinterpret_cast<void*>(WrongSlot);
  driver->head.fourth = reinterpret_cast<void*>(WrongSlot);
  driver->head.close = Close;
  driver->config = config;
  LoadBuiltinDbFrom(std::string(directory) + "/database.pcd", driver->tables);
  report.openedPieces = pieces;
  report.openedCacheMegabytes = cacheMegabytes;
  if (message) {
    char text[] = "fake driver ready";
    message(text);
  }
  if (!driver->tables.loaded) {
    delete driver;
    return nullptr;
  }
  return driver;
}

// Test access: copies the counters and, when `reset` is non-zero, clears them.
void egdb_fake_report(int* values, int reset) {
  values[0] = report.identifies;
  values[1] = report.lookups;
  values[2] = report.closes;
  values[3] = report.wrongSlotCalls;
  values[4] = report.openedPieces;
  values[5] = report.openedCacheMegabytes;
  values[6] = report.lastConditional;
  if (reset) report = FakeReport{};
}

}  // extern "C"
