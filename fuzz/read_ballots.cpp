// Fuzz target: the ballots reader of korvel-tool match on arbitrary text must never read or write
// out of bounds, and every ballot it accepts must be three legal moves from the start position.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ballots.h"
#include "board/apply_move.h"
#include "board/movegen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<korvel::tool::Ballot> ballots;
  std::string error;
  const bool read = korvel::tool::ReadBallotsText(text, "input", ballots, error);
  if (read == ballots.empty() || read == !error.empty()) std::abort();
  for (const korvel::tool::Ballot& ballot : ballots) {
    korvel::Board board;
    korvel::SetStartPosition(board);
    for (const korvel::Move move : ballot.moves) {
      korvel::MoveList list;
      korvel::GenerateMoves(board, list);
      bool legal = false;
      for (int i = 0; i < list.count; ++i) legal = legal || list.moves[i] == move;
      if (!legal) std::abort();
      korvel::ApplyMove(board, move);
    }
  }
  return 0;
}
