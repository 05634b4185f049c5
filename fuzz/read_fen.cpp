// Fuzz target: ReadFen on arbitrary text must never read or write out of bounds, whatever it
// accepts must be a consistent board that a game can reach in its placement (no more than 12
// pieces a side, no man on its crowning row) and that survives a write/read round trip, and
// whatever it refuses must leave the board as it was and come with a reason.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/fen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  Board board{};
  SetStartPosition(board);
  const Board before = board;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  if (ReadFen(text, board, &problem)) {
    if (!problem.empty() || !BoardIsConsistent(board)) std::abort();
    if (!BeginsLikeFen(text)) std::abort();
    for (int side : {kBlack, kWhite})
      if (std::popcount(board.pieces[side]) > 12) std::abort();
    // Black is crowned on squares 29 to 32 (bits 28 to 31), White on 1 to 4 (bits 0 to 3).
    const Bitboard men = ~board.kings;
    if ((board.pieces[kBlack] & men & 0xF0000000u) || (board.pieces[kWhite] & men & 0x0000000Fu)) std::abort();
    Board again{};
    if (!ReadFen(WriteFen(board), again) || !(again == board)) std::abort();
  } else {
    if (problem.empty() || !(board == before)) std::abort();
    // The two-argument form gives the same verdict.
    Board other{};
    if (ReadFen(text, other)) std::abort();
  }
  return 0;
}
