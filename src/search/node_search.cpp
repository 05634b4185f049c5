// The node search, read top to bottom in the order a node does its work: SearchNode's steps are
// numbered, and each step that is more than a line or two is a named function above it. Scores
// are from the side to move's point of view on the scale of board/score.h; the root is ply 1.
#include "search/node_search.h"

#include <algorithm>
#include <cstdlib>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "board/score.h"
#include "endgame/endgame_db.h"
#include "search/engine.h"
#include "search/search_clock.h"
#include "search/search_context.h"
#include "search/search_params.h"
#include "search/search_report.h"
#include "search/search_style.h"

namespace korvel {
namespace {

// Beyond this ply a child is only resolved by the capture search, and the capture search only
// evaluates: the ply stack ends two entries later.
constexpr int kHorizonPly = kMaxSearchPly - 1;
// A child reached after this many plies without a capture or a man move is a draw unless its
// side to move can capture: it can only make the eightieth such ply.
constexpr int kQuietKingMovesDrawn = 79;
// Internal deepening: PV nodes from this depth, other nodes from one more; the shallow search
// looks this many plies less deep (at least one).
constexpr int kIidDepth = 4;
constexpr int kIidReduction = 4;
// The driver database is asked at nodes from this ply, and the database values and the verified
// static cut are tried for children from this ply and this remaining depth: nearer the root the
// search sees more than they would tell.
constexpr int kDatabaseFromPly = 3;
constexpr int kChildValuesFromPly = 3;
constexpr int kChildValuesFromDepth = 3;
// PV nodes this near the root take no scores from the table, so that the variation shown is
// searched rather than read back.
constexpr int kTableScoresInPvFromPly = 4;
// Below this iteration depth the root does not report after each move: the iterations are too
// quick to follow.
constexpr int kRootReportsFromDepth = 12;

// Decisive scores are kept in the table relative to the node that stores them, so that a win
// found at one distance from the root reads correctly from another.
inline int ScoreToTable(int score, int ply) {
  if (score > kDecisiveScore) return score + ply;
  if (score < -kDecisiveScore) return score - ply;
  return score;
}
inline int ScoreFromTable(int score, int ply) {
  if (score > kDecisiveScore) return score - ply;
  if (score < -kDecisiveScore) return score + ply;
  return score;
}

inline bool AnyCapture(const Board& board) {
  return CaptureSources(board, kBlack) != 0 || CaptureSources(board, kWhite) != 0;
}

// Within the active database's per-side limits (and, for the driver, its total and with no
// capture pending for either side, since the driver only knows quiet positions).
bool DatabaseCovers(const EndgameDb& db, const Board& board) {
  if (!db.loaded || board.pieceCount[kWhite] > db.maxWhite || board.pieceCount[kBlack] > db.maxBlack) return false;
  if (db.kind != kDbKindDriver) return true;
  return board.pieceCount[0] + board.pieceCount[1] <= db.maxPieces && !AnyCapture(board);
}

// ---- Step 1: the stop and time check --------------------------------------------------------

// Made once every checkInterval nodes: reading the clock at every node would cost more than the
// late stop.
bool MustStop(SearchThreadState& state) {
  SearchResult& result = state.result;
  result.nodesAtLastCheck = result.nodes;
  if (state.engine->stopSearch.load(std::memory_order_relaxed)) return true;
  if (state.isHelper) {
    state.publishedNodes.store(result.nodes, std::memory_order_relaxed);
    return state.stopFlag && state.stopFlag->load(std::memory_order_relaxed) != 0;
  }
  const SearchLimits& limits = state.search->limits;
  if (limits.nodes != 0 && result.nodes >= limits.nodes) return true;
  const std::int64_t now = SearchClockMs();
  const double elapsed = (now - result.startTimeMs) / 1000.0;
  if (TimeToStop(elapsed, limits.seconds, state.search->longestSeconds, state.timeFactor, result.rootMovesDone,
                 result.score))
    return true;
  if (now - result.lastReportMs > kProgressReportIntervalMs) {
    result.databaseHits = state.eval.databaseHits;
    ReportSearch(state, kNoMove, true);
    result.lastReportMs = now;
  }
  return false;
}

// ---- Step 6: the driver database at the node ---------------------------------------------------

// The outside driver's answer for a quiet position: a draw is final, and a win that already
// reaches beta cuts; a loss or no answer leaves the search to find out more. True, with `value`,
// when the node is decided here.
bool DriverDecides(SearchThreadState& state, const Board& board, int depth, int beta, int& value) {
  const EndgameDb& db = state.engine->database;
  if (db.kind != kDbKindDriver || !DatabaseCovers(db, board)) return false;
  const int answer = LookupDriverDb(db, board, depth < 4);
  if (answer == kEgdbDraw) {
    state.eval.databaseHits++;
    value = 0;
    return true;
  }
  if (answer == kEgdbWin) {
    state.eval.databaseHits++;
    const int score = FromWhiteView(DbWinScore(board, board.sideToMove), board.sideToMove);
    if (score >= beta) {
      value = beta;
      return true;
    }
  }
  return false;
}

// ---- Step 7: the move to try first -------------------------------------------------------------

// Puts `first` at the front of the list when it is there; returns the number of moves placed.
int PlaceFirstMove(MoveList& list, Move first) {
  if (first == kNoMove) return 0;
  for (int i = 0; i < list.count; ++i)
    if (list.moves[i] == first) {
      std::swap(list.moves[0], list.moves[i]);
      return 1;
    }
  return 0;
}

// ---- Step 8: the root, before each of its moves ------------------------------------------------

// A root move this search leaves out (the request's, or a better line's).
bool ExcludedAtRoot(const SearchThreadState& state, Move move) {
  for (int i = 0; i < state.excludedCount; ++i)
    if (state.excluded[i] == move) return true;
  return false;
}

// The root score as it stands, more time when it moves a lot, and a progress report in the
// deeper iterations. The main thread only.
void AtRootMove(SearchThreadState& state, int tried, int bestSoFar, Move best) {
  SearchResult& result = state.result;
  result.rootMovesDone = tried;
  if (IsScore(bestSoFar)) {
    const int white = WhiteView(bestSoFar, state.ply[1].board.sideToMove);
    const float unrest = UnrestTimeFactor(std::abs(result.score - white));
    if (unrest > 0) state.timeFactor = unrest;
    if (tried > 0) result.score = white;
  }
  if (result.depth >= kRootReportsFromDepth && !state.engine->stopSearch.load(std::memory_order_relaxed)) {
    result.databaseHits = state.eval.databaseHits;
    ReportSearch(state, best, true);
  }
}

// ---- Step 9: making the move ---------------------------------------------------------------------

// The ply's position has just been entered through `move` from the parent at `ply`.
inline void EnterChild(SearchThreadState& state, int ply, Move move) {
  PlyEntry& parent = state.ply[ply];
  PlyEntry& child = state.ply[ply + 1];
  SetChildNetFields(state.engine->nets, parent.net, child.net, child.board, move);
  state.result.nodes++;
  child.pvLength = 0;
}

void SetPv(PlyEntry& entry, Move move, const PlyEntry& child) {
  entry.pv[0] = move;
  const int length = std::min(child.pvLength, kMaxSearchPly - 1);
  std::copy(child.pv, child.pv + length, entry.pv + 1);
  entry.pvLength = length + 1;
}

void CopyRootPv(SearchThreadState& state) {
  const PlyEntry& root = state.ply[1];
  std::copy(root.pv, root.pv + root.pvLength, state.result.pv);
  state.result.pvLength = root.pvLength;
}

// ---- Step 11: the child's depth ---------------------------------------------------------------

// Forced captures extend (in PV nodes, and in others when the parent's moves were captures too),
// and so does a threat of capture at the horizon.
int ChildDepth(const SearchThreadState& state, int ply, int depth, bool isPV, bool captures, const Board& child) {
  if (captures && (isPV || (ply >= 2 && state.ply[ply - 1].moves.captureCount != 0))) return depth;
  const int nd = depth - 1;
  if (nd == 0 && CaptureSources(child, child.sideToMove ^ 1)) return depth;
  return nd;
}

// ---- Step 12: draws ---------------------------------------------------------------------------------

// Draws by the quiet-king-move limit and by repetition of a position of the game or the path.
bool IsDrawnChild(const SearchThreadState& state, int ply, int nd, const Board& child) {
  if (ply < 2) return false;
  if (child.quietKingMoves >= kQuietKingMovesDrawn && !CaptureSources(child, child.sideToMove)) return true;
  const int pathEnd = state.gameMoves + ply;
  return nd > 0 && IsRepetition(child.hashKey, state.keys, pathEnd - child.quietKingMoves, pathEnd);
}

// ---- Step 15: database values and the verified static cut -------------------------------------

enum class ChildValue { kNone, kScored, kStopped };

// What the child's static value tells before it is searched: a database draw or distance-to-win
// result is exact, and a value far above beta is confirmed by a reduced search and cuts.
// `childEval` is the child's evaluation as far as known (the table's, or the one computed here).
ChildValue StaticChildValue(SearchThreadState& state, int ply, int nd, int beta, bool isPV, bool hit,
                            const TTSlot& slot, TTData& stored, Move& ttMove, int& childEval, int& score) {
  const EndgameDb& db = state.engine->database;
  PlyEntry& child = state.ply[ply + 1];
  const auto staticValue = [&]() {
    if (childEval == kNoStaticEval) childEval = MoverView(Evaluate(child.board, ply, state.eval, child.net, nd));
    return childEval;
  };
  if (DatabaseCovers(db, child.board)) {
    const int v = staticValue();
    if (v == 0 || (db.kind == kDbKindDistanceToWin && IsDecisive(v))) {
      score = v;
      return ChildValue::kScored;
    }
  }
  const bool databaseRange = db.loaded && child.board.pieceCount[0] + child.board.pieceCount[1] <= db.maxPieces;
  if (isPV || beta <= -kOneSidedScore || databaseRange) return ChildValue::kNone;
  const bool known = childEval != kNoStaticEval;
  const int v = staticValue();
  if (!known && hit) {
    stored.staticEval = static_cast<std::int16_t>(v);
    state.engine->table.Write(slot, stored);
  }
  const SearchParams& params = searchParams;
  const int margin = beta + params.pruneMargin;
  if (v < margin) return ChildValue::kNone;
  const int verified =
      SearchNode(state, ply + 1, std::max(1, nd - params.pruneVerifyReduction), -margin - 1, -margin, false, ttMove);
  if (verified == kStopped) return ChildValue::kStopped;
  if (MoverView(verified) <= margin) return ChildValue::kNone;
  score = MoverView(verified);
  return ChildValue::kScored;
}

// ---- Step 16: searching the child --------------------------------------------------------------

// The first move of a PV node with the full window, the others with a zero window (reduced late
// in quiet non-PV nodes) and again in full when they beat it. The child's score from this node's
// side, or kStopped.
int SearchChild(SearchThreadState& state, int ply, int depth, int nd, int bestSoFar, int beta, bool isPV,
                bool captures, int tried, Move& ttMove) {
  if (isPV && tried == 1) {
    const int value = SearchNode(state, ply + 1, nd, -beta, -bestSoFar, true, ttMove);
    return value == kStopped ? kStopped : MoverView(value);
  }
  const SearchParams& params = searchParams;
  int r = 0;
  if (!isPV && !captures && tried >= params.lmrMoveCount)
    r = std::max(1, std::min<int>(params.reduction[std::min(depth, 128)][std::min(tried, 128)], nd - 1));
  int value = SearchNode(state, ply + 1, nd - r, -bestSoFar - 1, -bestSoFar, false, ttMove);
  if (value == kStopped) return kStopped;
  int score = MoverView(value);
  if (score > bestSoFar && (r > 0 || score < beta)) {
    value = SearchNode(state, ply + 1, nd, -beta, -bestSoFar, isPV, ttMove);
    if (value == kStopped) return kStopped;
    score = MoverView(value);
  }
  return score;
}

// The child's entry after its search: the score in the mover's view, node-relative when decisive.
void WriteChildEntry(SearchThreadState& state, const TTSlot& slot, Move ttMove, int score, int childEval, int nd,
                     int ply, int bestSoFar, int beta) {
  TTData written;
  written.move = ttMove;
  written.score = static_cast<std::int16_t>(ScoreToTable(score, ply));
  written.staticEval = static_cast<std::int16_t>(childEval);
  written.depth = static_cast<std::int8_t>(nd);
  written.age = state.engine->table.Age();
  // The bound is judged on the low 16 bits, as the entry keeps them.
  const std::int16_t low = static_cast<std::int16_t>(score);
  written.bound = low <= static_cast<std::int16_t>(bestSoFar) ? kBoundUpper
                  : low >= static_cast<std::int16_t>(beta)    ? kBoundLower
                                                              : kBoundExact;
  state.engine->table.Write(slot, written);
}

// ---- Steps 14 to 16: the score of one child -----------------------------------------------------

enum class MoveScore { kScored, kSkipped, kStopped };

// The table first (probed by the parent for the child, so that a usable entry saves even entering
// it), then the child's static values, then its search, whose result is written back.
MoveScore ScoreChildMove(SearchThreadState& state, int ply, int depth, int nd, int bestSoFar, int beta, bool isPV,
                         bool captures, int tried, int& score) {
  TranspositionTable& table = state.engine->table;
  const std::uint64_t childKey = state.ply[ply + 1].board.hashKey;
  const TTSlot slot = table.SelectSlot(childKey, table.Age());
  TTData stored;
  const bool hit = table.Read(slot, stored);
  Move ttMove = hit ? stored.move : kNoMove;
  int childEval = hit ? stored.staticEval : kNoStaticEval;
  if (hit && nd <= stored.depth && !(isPV && ply < kTableScoresInPvFromPly)) {
    const int s = ScoreFromTable(stored.score, ply);
    const bool usable = stored.bound == kBoundExact || (stored.bound == kBoundUpper && s <= bestSoFar) ||
                        (stored.bound == kBoundLower && s >= beta);
    if (usable) {
      if (s <= bestSoFar) return MoveScore::kSkipped;  // counted as tried, nothing to gain
      score = s;
      return MoveScore::kScored;
    }
  }

  if (ply >= kChildValuesFromPly && nd >= kChildValuesFromDepth) {
    switch (StaticChildValue(state, ply, nd, beta, isPV, hit, slot, stored, ttMove, childEval, score)) {
      case ChildValue::kScored:
        return MoveScore::kScored;
      case ChildValue::kStopped:
        return MoveScore::kStopped;
      case ChildValue::kNone:
        break;
    }
  }

  score = SearchChild(state, ply, depth, nd, bestSoFar, beta, isPV, captures, tried, ttMove);
  if (score == kStopped) return MoveScore::kStopped;
  WriteChildEntry(state, slot, ttMove, score, childEval, nd, ply, bestSoFar, beta);
  return MoveScore::kScored;
}

// ---- Step 17: root adjustments ------------------------------------------------------------------

// A position already seen in the game is worth half (the opponent can repeat), and of equal
// moves the irreversible one is preferred.
int AdjustRootScore(const SearchThreadState& state, std::uint64_t childKey, int score, bool irreversible,
                    int bestSoFar) {
  if (std::abs(score) >= kDecisiveScore) return score;
  if (IsRepetition(childKey, state.keys, 0, state.gameMoves + 1)) return score >> 1;
  if (irreversible && score > bestSoFar) return score + 1;
  return score;
}

}  // namespace

bool IsRepetition(std::uint64_t key, const std::uint64_t* keys, int start, int count) {
  int i = std::max(start, 0);
  if ((i & 1) != (count & 1)) ++i;
  for (; i < count - 2; i += 2)
    if (keys[i] == key) return true;
  return false;
}

int Quiesce(SearchThreadState& state, int ply, int alpha, int beta, int capturesLeft) {
  PlyEntry& entry = state.ply[ply];
  const Board& board = entry.board;
  entry.pvLength = 0;

  if (ply < kHorizonPly && capturesLeft > 0 && CaptureSources(board, board.sideToMove)) {
    GenerateMoves(board, entry.moves);
    int best = alpha;
    for (int i = 0; i < entry.moves.count; ++i) {
      const Move move = entry.moves.moves[i];
      PlyEntry& child = state.ply[ply + 1];
      child.board = board;
      ApplyMove(child.board, move);
      EnterChild(state, ply, move);
      const int score = MoverView(Quiesce(state, ply + 1, -beta, -best, capturesLeft - 1));
      if (score >= beta) return beta;
      if (score > best) {
        best = score;
        SetPv(entry, move, child);
      }
    }
    return best;
  }

  state.result.maxPly = std::max(state.result.maxPly, ply - 1);
  if (board.pieceCount[board.sideToMove] == 0 || CountMoves(board) == 0) return LossAt(ply);
  // The database is asked from its cache only here (depth 0).
  const int value = Evaluate(board, ply - 1, state.eval, entry.net, 0);
  // A level's judgement is off by its noise; a decided result is not a judgement.
  const SearchStyle& style = state.search->style;
  if (style.noise == 0 || IsDecisive(value)) return value;
  return value + EvalNoise(board.hashKey, style.seed, style.noise);
}

int SearchNode(SearchThreadState& state, int ply, int depth, int alpha, int beta, bool isPV, Move& moveInOut) {
  SearchResult& result = state.result;
  const SearchParams& params = searchParams;
  PlyEntry& entry = state.ply[ply];
  const Board& board = entry.board;

  // 1. The stop and time check, every checkInterval nodes.
  if (result.nodes > result.nodesAtLastCheck + state.checkInterval && MustStop(state)) return kStopped;

  // 2. Internal deepening: a PV node without a move to try first finds one with a shallower
  //    search of itself; other nodes just search one ply less.
  Move firstMove = moveInOut;
  if (depth >= kIidDepth + (isPV ? 0 : 1) && moveInOut == kNoMove) {
    if (isPV) {
      Move found = kNoMove;
      if (SearchNode(state, ply, std::max(depth - kIidReduction, 1), alpha, beta, false, found) == kStopped)
        return kStopped;
      firstMove = found;
    } else {
      --depth;
    }
  }

  // 3. The ply's variation starts empty; the moves that led here order this node's moves.
  entry.pvLength = 0;
  const int prev = state.ply[ply - 1].moveIndex;
  const int prev2 = ply >= 2 ? state.ply[ply - 2].moveIndex : 0;

  // 4. No move: lost.
  MoveList& list = entry.moves;
  GenerateMoves(board, list);
  if (list.count == 0) return LossAt(ply);
  const bool captures = list.captureCount != 0;

  // 5. Distance pruning: no result here can beat a loss now or a win next move.
  const int a = std::max(alpha, LossAt(ply) + 1);
  if (a >= beta || a >= WinAt(ply)) return a;

  // 6. The outside driver database, for a quiet position.
  if (ply >= kDatabaseFromPly) {
    int decided = 0;
    if (DriverDecides(state, board, depth, beta, decided)) return decided;
  }

  // 7. The move to try first: given, found by internal deepening, or the killer in quiet nodes.
  if (firstMove == kNoMove && !captures && entry.killer != kNoMove) firstMove = entry.killer;
  const int placed = PlaceFirstMove(list, firstMove);

  // 8. The moves, best first.
  TranspositionTable& table = state.engine->table;
  int bestSoFar = a;
  bool raised = false;
  int tried = 0;
  Move triedMoves[kMaxMoves];
  for (int i = 0; i < list.count; ++i) {
    if (i == placed) OrderRemainingMoves(list, i, board, prev, prev2, state.history);
    const Move move = list.moves[i];
    if (ply == 1 && state.excludedCount != 0 && ExcludedAtRoot(state, move)) continue;

    // Late move pruning: far down the ordering, shallow quiet non-PV nodes drop the rest.
    if (ply >= 2 && !isPV && params.lmpDepth >= 1 && !captures && depth <= params.lmpDepth &&
        tried >= params.lmpBase + depth * depth && bestSoFar > -kDecisiveScore)
      continue;
    if (ply == 1 && !state.isHelper) AtRootMove(state, tried, bestSoFar, moveInOut);

    // 9. Copy-make: the child is the parent's board with the move applied; there is no undo.
    PlyEntry& child = state.ply[ply + 1];
    child.board = board;
    const bool irreversible = ApplyMove(child.board, move);
    EnterChild(state, ply, move);
    const std::uint64_t childKey = child.board.hashKey;
    state.keys[state.gameMoves + ply] = childKey;
    triedMoves[tried] = move;
    entry.moveIndex = HistoryIndex(board, move);
    table.Prefetch(childKey);
    PrefetchEvalCache(state.eval, childKey);
    // The next move's entry is asked for now, while this child's subtree is searched, so that its
    // probe rarely waits for memory. Only where children are probed, and once the order is known.
    if (depth >= 2 && i + 1 < list.count && i + 1 > placed) {
      Board ahead = board;
      ApplyMove(ahead, list.moves[i + 1]);
      table.Prefetch(ahead.hashKey);
    }

    // 10. The last opposing piece is gone: won, and no other move can do better.
    if (child.board.pieceCount[0] == 0 || child.board.pieceCount[1] == 0) {
      moveInOut = move;
      entry.pv[0] = move;
      entry.pvLength = 1;
      if (ply == 1) CopyRootPv(state);
      return WinAt(ply);
    }

    // 11. The child's depth.
    ++tried;
    const int nd = ChildDepth(state, ply, depth, isPV, captures, child.board);

    // 12. to 16. The move's score: a draw, the capture search at the horizon, or the child's
    //     table entry, static values and search.
    int score = 0;
    if (IsDrawnChild(state, ply, nd, child.board)) {
      score = 0;
    } else if (ply > kHorizonPly || nd < 1) {
      score = MoverView(Quiesce(state, ply + 1, -beta, -bestSoFar, state.search->style.captureLook));
    } else {
      const MoveScore scored = ScoreChildMove(state, ply, depth, nd, bestSoFar, beta, isPV, captures, tried, score);
      if (scored == MoveScore::kStopped) return kStopped;
      if (scored == MoveScore::kSkipped) continue;
    }

    // 17. At the root: repetitions of the game and irreversible moves.
    if (ply == 1) score = AdjustRootScore(state, childKey, score, irreversible, bestSoFar);

    // 18. A new best move, or a cut-off.
    if (score > bestSoFar) {
      moveInOut = move;
      if (score >= beta) {
        if (!captures)
          RewardMove(state.history, entry.killer, move, depth, triedMoves, tried, prev, prev2, board);
        return beta;
      }
      bestSoFar = score;
      raised = true;
      if (isPV) {
        SetPv(entry, move, child);
        if (ply == 1) CopyRootPv(state);
      }
    }
  }

  // 19. A quiet move that raised alpha without a cut-off still earns its history.
  if (!captures && raised)
    RewardMove(state.history, entry.killer, moveInOut, depth, triedMoves, tried, prev, prev2, board);
  return bestSoFar;
}

}  // namespace korvel
