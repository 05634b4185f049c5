#pragma once
// The outside endgame-database driver library: its two entry points, the record it returns and
// the position it takes. Only what the program calls is fixed here; the rest of the record and
// the database files belong to the driver.
#include <cstdint>
#include <string_view>

namespace korvel {

// Database type codes reported by egdb_identify.
enum EgdbType : int { kEgdbCake = 2, kEgdbChinook = 3, kEgdbKingsrow = 4, kEgdbKingsrowAlt = 9 };

// Answers of lookup, for the side to move.
enum EgdbAnswer : int { kEgdbWin = 1, kEgdbLoss = 2, kEgdbDraw = 3 };

// Bitboard type passed to egdb_open: the four-set position below.
constexpr int kEgdbFourSetPosition = 1;

// 16 bytes, in the Board bit layout: bit b is square (b XOR 3) + 1.
struct EgdbPosition {
  std::uint32_t blackMen;
  std::uint32_t blackKings;
  std::uint32_t whiteMen;
  std::uint32_t whiteKings;
};
static_assert(sizeof(EgdbPosition) == 16);

using EgdbMessageFn = void (*)(char* text);
using EgdbLookupFn = int (*)(void* driver, EgdbPosition* position, int color, int conditional);
using EgdbCloseFn = int (*)(void* driver);
using EgdbIdentifyFn = int (*)(char* directory, int* type, int* maxPieces);
using EgdbOpenFn = void* (*)(int bitboardType, int pieces, int cacheMegabytes, char* directory,
                             EgdbMessageFn message);

// The start of the driver's record: function pointers, lookup first and close fifth; the
// program touches nothing else of it.
struct EgdbDriverHead {
  EgdbLookupFn lookup;
  void* second;
  void* third;
  void* fourth;
  EgdbCloseFn close;
};

struct EgdbEntryPoints {
  EgdbIdentifyFn identify = nullptr;
  EgdbOpenFn open = nullptr;
};

// Loads the driver library by bare name from the system's library path on first use and finds
// its entry points; both null when the library or either symbol is missing.
EgdbEntryPoints LoadEgdbDriver(std::string_view libraryName);

}  // namespace korvel
