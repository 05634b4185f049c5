// Fuzz target: ReadFen on arbitrary text must never read or write out of bounds, and whatever it
// accepts must be a consistent board that survives a write/read round trip.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/fen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvel::Board board{};
  korvel::SetStartPosition(board);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (korvel::ReadFen(text, board)) {
    if (!korvel::BoardIsConsistent(board)) std::abort();
    korvel::Board again{};
    if (!korvel::ReadFen(korvel::WriteFen(board), again) || !(again == board)) std::abort();
  }
  return 0;
}
