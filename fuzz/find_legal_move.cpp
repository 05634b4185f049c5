// Fuzz target: the move-text matching of the match and of the ballots reader. The input is a FEN
// line and a move text; a move found must be legal in the position, and its full PDN text must
// find it again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/pdn_move_text.h"
#include "game_records/legal_move_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  if (split == std::string_view::npos) return 0;
  korvel::Board board;
  if (!korvel::ReadFen(input.substr(0, split), board)) return 0;
  const std::string text(input.substr(split + 1));
  korvel::Move move = korvel::kNoMove;
  std::string why;
  if (!korvel::FindLegalMove(board, text, move, why)) {
    if (why != "unreadable move" && why != "illegal move" && why != "ambiguous move") std::abort();
    return 0;
  }
  korvel::MoveList list;
  korvel::GenerateMoves(board, list);
  bool legal = false;
  for (int i = 0; i < list.count; ++i) legal = legal || list.moves[i] == move;
  korvel::Move again = korvel::kNoMove;
  if (!legal || !korvel::FindLegalMove(board, korvel::PdnMoveText(move), again, why) || again != move)
    std::abort();
  return 0;
}
