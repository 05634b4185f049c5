// Fuzz target: the annotator's reader on arbitrary file text must never read out of bounds or
// hang, and what it takes it gives back whole: every game analysed (over a stand-in search) has
// an analysed move for each recorded one, and the annotated file reads again as the same games,
// with the same start positions, moves, tags and player's comments.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "annotated_tags.h"
#include "board/movegen.h"
#include "commands/annotation_input.h"
#include "commands/game_annotation.h"
#include "play/analyse_game.h"

namespace {

using namespace korvel;

// Counts the moves before the first kNoMove. The limit is tested first, so a record with no
// kNoMove below kMaxGameMoves ends the count there.
int MovesOf(const GameRecord& record) {
  int count = 0;
  while (count < kMaxGameMoves && record.moves[count] != kNoMove) ++count;
  return count;
}

// Order and repeats count: the same tags in another order are not the same.
bool SameTags(const std::vector<PdnTag>& a, const std::vector<PdnTag>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].value != b[i].value) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GamesToAnnotate read;
  std::string problem;
  if (!ReadGamesToAnnotate(text, "fuzz.pdn", read, problem)) {
    // A refusal must give a reason, and the reason may say that there is no game only when none
    // was collected.
    if (problem.empty() || (!read.games.empty() && problem.find("holds no PDN game") != std::string::npos))
      std::abort();
    return 0;
  }
  if (read.games.empty() || !problem.empty()) std::abort();

  // Answers with the last generated move in place of a real search. The index count - 1 needs at
  // least one legal move, so this must not be asked about a finished position.
  const PositionSearch firstMove = [](const Board&, std::span<const Move>, const Board& position, PlyRecord& result) {
    MoveList list;
    GenerateMoves(position, list);
    result = PlyRecord{list.moves[list.count - 1], 1, 0, 1, 1};
    return true;
  };
  std::string written;
  for (std::size_t g = 0; g < read.games.size(); ++g) {
    std::vector<AnnotatedMove> moves;
    if (AnnotateGameWith(*read.games[g].record, 100, firstMove, nullptr, nullptr, moves) != AnnotationOutcome::kDone)
      std::abort();
    if (static_cast<int>(moves.size()) != MovesOf(*read.games[g].record)) std::abort();
    if (g > 0) written += "\n";
    written += WriteAnnotatedPdn(read.games[g], moves, "fuzz");
  }

  GamesToAnnotate again;
  if (!ReadGamesToAnnotate(written, "written.pdn", again, problem)) std::abort();
  if (again.games.size() != read.games.size() || again.skipped.Total() != 0) std::abort();
  for (std::size_t g = 0; g < read.games.size(); ++g) {
    const GameToAnnotate& before = read.games[g];
    const GameToAnnotate& after = again.games[g];
    const int moves = MovesOf(*before.record);
    // Equal move counts are settled here, so the loops below can index both records with one
    // bound.
    if (!(after.record->startPosition == before.record->startPosition) || MovesOf(*after.record) != moves)
      std::abort();
    // The evaluation must be there after the round trip even if the input had none for that move,
    // since the annotation supplies it.
    for (int i = 0; i < moves; ++i)
      if (after.record->moves[i] != before.record->moves[i] || after.record->moveEvals[i] == kNoEval) std::abort();
    // Both sides pass through TagsWrittenBack, so a difference which that function removes does
    // not count.
    if (!SameTags(TagsWrittenBack(after.tags), TagsWrittenBack(before.tags))) std::abort();
    if (after.gameComments != before.gameComments) std::abort();
    for (int i = 0; i < moves; ++i) {
      // The comment lists may be shorter than the game, and a missing entry equals an empty one:
      // with 5 moves and 2 entries, moves 2 to 4 compare as none.
      const auto none = std::vector<std::string>{};
      const auto& was = static_cast<std::size_t>(i) < before.moveComments.size() ? before.moveComments[i] : none;
      const auto& is = static_cast<std::size_t>(i) < after.moveComments.size() ? after.moveComments[i] : none;
      if (was != is) std::abort();
    }
  }
  return 0;
}
