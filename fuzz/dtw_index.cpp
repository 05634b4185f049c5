// Fuzzes the distance-to-win index with arbitrary boards: whatever the bit sets, a board either
// has no file or gets an index inside its file that leads back to the same placement.
#include "endgame/dtw_index.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "endgame/dtw_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 13) return 0;
  std::uint32_t sets[3];
  std::memcpy(sets, data, sizeof sets);
  korvel::Board board{};
  board.pieces[korvel::kBlack] = sets[0];
  board.pieces[korvel::kWhite] = sets[1];
  board.kings = sets[2] & (sets[0] | sets[1]);
  board.sideToMove = data[12] & 1;
  korvel::RecomputeDerived(board);
  const int file = korvel::DtwFileFor(board);
  if (file == korvel::kNoDtwFile) return 0;
  const std::uint32_t index = korvel::DtwIndex(board);
  if (index >= korvel::DtwFileSize(file)) std::abort();
  korvel::DtwPlacement placement;
  if (!korvel::DtwPlacementAt(file, index, placement)) std::abort();
  const korvel::DtwPlacement original = korvel::CanonicalPlacement(board);
  if (std::memcmp(&placement, &original, sizeof placement) != 0) std::abort();
  return 0;
}
