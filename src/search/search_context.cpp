/*
 * Replays the request's moves from its start position to reach the root, recording the key of each
 * position passed, then settles limits, style and options. Both checks on the moves come before
 * the options are filled in, so a false return can leave the context partly written.
 */
#include "search/search_context.h"

#include <algorithm>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/game_record.h"
#include "search/search_clock.h"
#include "search/time_allotment.h"
#include "settings/engine_settings.h"

namespace korvel {
namespace {

bool IsLegalMove(const Board& board, Move move) {
  MoveList moves;
  GenerateMoves(board, moves);
  for (int i = 0; i < moves.count; ++i)
    if (moves.moves[i] == move) return true;
  return false;
}

}  // namespace

bool SearchContext::Timed() const { return limits.seconds < kNoTimeLimit; }

bool MakeSearchContext(const SearchRequest& request, const EngineSettings& settings, SearchContext& context,
                       std::string& error) {
  if (request.moves.size() > static_cast<std::size_t>(kMaxGameMoves)) {
    error = "the game has more moves than a search can take (" + std::to_string(kMaxGameMoves) + ")";
    return false;
  }
  context.root = request.start;
  context.gameKeys.clear();
  context.gameKeys.reserve(request.moves.size());
  for (std::size_t i = 0; i < request.moves.size(); ++i) {
    if (!IsLegalMove(context.root, request.moves[i])) {
      error = "move " + std::to_string(i + 1) + " of the request is not legal in its position";
      return false;
    }
    // Taken before the move is applied, so the root's own key stays out: after 3 moves there are 3
    // keys, and PrepareRootState puts the root's at index 3.
    context.gameKeys.push_back(context.root.hashKey);
    ApplyMove(context.root, request.moves[i]);
  }
  context.limits = request.limits;
  if (request.limits.game.Running()) {
    MoveList rootMoves;
    GenerateMoves(context.root, rootMoves);
    const MoveTime time = AllotMoveTime(request.limits.game, context.root.pieceCount[kBlack] +
                                        context.root.pieceCount[kWhite], rootMoves.count);
    context.limits.seconds = static_cast<float>(time.target);
    context.longestSeconds = time.longest;
  } else {
    // Without a running clock the cap follows from the limit: 5 seconds give 11.
    context.longestSeconds = kLongestMove * context.limits.seconds;
  }
  context.style = request.style;
  context.analyse = request.mode == SearchMode::kAnalyse;
  context.lines = std::clamp(request.lines, 1, kMaxSearchLines);
  // Reads the clamped count, so a request for 0 lines counts as one and may still use the book.
  context.book = request.book && settings.UseBook != 0 && context.lines == 1;
  // Entries beyond the first kMaxMoves are dropped without an error.
  context.excluded.assign(request.excluded.begin(),
                          request.excluded.begin() + std::min<std::size_t>(request.excluded.size(), kMaxMoves));
  context.threads = ClampThreads(request.limits.threads > 0 ? request.limits.threads : settings.Threads.load());
  return true;
}

}  // namespace korvel
