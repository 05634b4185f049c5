// The node search, read top to bottom in the order a node does its work. Scores are from the side
// to move's point of view on the scale of board/score.h; the root is ply 1.
#include "search/node_search.h"

#include <algorithm>
#include <cstdlib>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "board/score.h"
#include "endgame/endgame_db.h"
#include "platform/clock.h"
#include "search/engine.h"
#include "search/search_clock.h"
#include "search/search_params.h"
#include "search/search_report.h"

namespace korvel {
namespace {

// Decisive scores are kept in the table relative to the node that stores them, so that a mate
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

// The stop and time check, made once every checkInterval nodes.
bool MustStop(SearchThreadState& state) {
  SearchResult& result = state.result;
  result.nodesAtLastCheck = result.nodes;
  Engine& engine = *state.engine;
  if (engine.stopSearch.load(std::memory_order_relaxed) & 1) return true;
  if (state.isHelper) {
    state.publishedNodes.store(result.nodes, std::memory_order_relaxed);
    return state.stopFlag && state.stopFlag->load(std::memory_order_relaxed) != 0;
  }
  const std::int64_t now = SearchClockMs();
  const double elapsed = (now - result.startTimeMs) / 1000.0;
  if (TimeToStop(elapsed, engine.settings.timeLimit, engine.timeFactor, result.rootMovesDone, result.score))
    return true;
  if (now - result.lastReportMs > 400) {
    result.databaseHits = state.eval.databaseHits;
    ReportSearch(engine, result, kNoMove, true);
    result.lastReportMs = now;
  }
  return false;
}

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

}  // namespace

bool IsRepetition(std::uint64_t key, const std::uint64_t* keys, int start, int count) {
  int i = std::max(start, 0);
  if ((i & 1) != (count & 1)) ++i;
  for (; i < count - 2; i += 2)
    if (keys[i] == key) return true;
  return false;
}

int Quiesce(SearchThreadState& state, int ply, int alpha, int beta) {
  PlyEntry& entry = state.ply[ply];
  const Board& board = entry.board;
  entry.pvLength = 0;

  if (ply < 119 && CaptureSources(board, board.sideToMove)) {
    GenerateMoves(board, entry.moves);
    int best = alpha;
    for (int i = 0; i < entry.moves.count; ++i) {
      const Move move = entry.moves.moves[i];
      PlyEntry& child = state.ply[ply + 1];
      child.board = board;
      ApplyMove(child.board, move);
      EnterChild(state, ply, move);
      const int score = -Quiesce(state, ply + 1, -beta, -best);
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
  return Evaluate(board, ply - 1, state.eval, entry.net, 0);
}

int SearchNode(SearchThreadState& state, int ply, int depth, int alpha, int beta, bool isPV, Move& moveInOut) {
  Engine& engine = *state.engine;
  SearchResult& result = state.result;
  const SearchParams& params = searchParams;
  PlyEntry& entry = state.ply[ply];
  const Board& board = entry.board;

  // Checked every checkInterval nodes only: reading the clock at every node would cost more than
  // the late stop.
  if (result.nodes > result.nodesAtLastCheck + state.checkInterval && MustStop(state)) return kStopped;

  // Internal deepening: a PV node without a move to try first finds one with a shallower
  // search of itself; other nodes just search one ply less.
  Move firstMove = moveInOut;
  if (depth > 4 - (isPV ? 1 : 0) && moveInOut == kNoMove) {
    if (isPV) {
      Move found = kNoMove;
      if (SearchNode(state, ply, std::max(depth, 5) - 4, alpha, beta, false, found) == kStopped) return kStopped;
      firstMove = found;
    } else {
      --depth;
    }
  }

  entry.pvLength = 0;
  const int prev = state.ply[ply - 1].moveIndex;
  const int prev2 = ply >= 2 ? state.ply[ply - 2].moveIndex : 0;

  // No move: lost.
  MoveList& list = entry.moves;
  GenerateMoves(board, list);
  if (list.count == 0) return LossAt(ply);
  const bool captures = list.captureCount != 0;

  // Distance pruning: no result here can beat a loss now or a win next move.
  const int a = std::max(alpha, LossAt(ply) + 1);
  if (a >= beta || a >= WinAt(ply)) return a;

  // The outside driver's answer for a quiet position: a draw is final, and a win that already
  // reaches beta cuts; a loss or no answer leaves the search to find out more.
  const EndgameDb& db = engine.database;
  if (ply >= 3 && db.kind == kDbKindDriver && DatabaseCovers(db, board)) {
    const int answer = LookupDriverDb(db, board, depth < 4);
    if (answer == kEgdbDraw) {
      state.eval.databaseHits++;
      return 0;
    }
    if (answer == kEgdbWin) {
      state.eval.databaseHits++;
      const int white = DbWinScore(board, board.sideToMove);
      const int score = board.sideToMove == kWhite ? white : -white;
      if (score >= beta) return beta;
    }
  }

  // The move to try first: given, found by internal deepening, or the killer in quiet nodes.
  if (firstMove == kNoMove && !captures && entry.killer != kNoMove) firstMove = entry.killer;
  int placed = 0;
  if (firstMove != kNoMove) {
    for (int i = 0; i < list.count; ++i)
      if (list.moves[i] == firstMove) {
        std::swap(list.moves[0], list.moves[i]);
        placed = 1;
        break;
      }
  }

  const int rootSide = state.ply[1].board.sideToMove;
  const int gameMoves = state.gameMoves;
  int bestSoFar = a;
  bool raised = false;
  int tried = 0;
  Move triedMoves[kMaxMoves];

  for (int i = 0; i < list.count; ++i) {
    if (i == placed) OrderRemainingMoves(list, i, board, prev, prev2, state.history);
    const Move move = list.moves[i];

    // Late move pruning: far down the ordering, shallow quiet non-PV nodes drop the rest.
    if (ply >= 2 && !isPV && params.lmpDepth >= 1 && !captures && depth <= params.lmpDepth &&
        tried >= params.lmpBase + depth * depth && bestSoFar > -kDecisiveScore)
      continue;

    // Root report: the root score as it stands, and more time when it moves a lot.
    if (ply == 1 && !state.isHelper) {
      result.rootMovesDone = tried;
      const int white = rootSide == kWhite ? bestSoFar : -bestSoFar;
      if (IsScore(bestSoFar)) {
        const int change = std::abs(result.score - white);
        if (change >= 26) engine.timeFactor = change >= 50 ? 2.5f : 1.8f;
        if (tried > 0) result.score = white;
      }
      if (result.depth >= 12 && !(engine.stopSearch.load(std::memory_order_relaxed) & 1)) {
        result.databaseHits = state.eval.databaseHits;
        ReportSearch(engine, result, moveInOut, true);
      }
    }

    // Copy-make: the child is the parent's board with the move applied; there is no undo.
    PlyEntry& child = state.ply[ply + 1];
    child.board = board;
    const bool irreversible = ApplyMove(child.board, move);
    EnterChild(state, ply, move);
    const std::uint64_t childKey = child.board.hashKey;
    state.keys[gameMoves + ply] = childKey;
    triedMoves[tried] = move;
    entry.moveIndex = HistoryIndex(board, move);
    engine.table.Prefetch(childKey);
    PrefetchEvalCache(state.eval, childKey);
    // The next move's entry is asked for now, while this child's subtree is searched, so that its
    // probe rarely waits for memory. Only where children are probed, and once the order is known.
    if (depth >= 2 && i + 1 < list.count && i + 1 > placed) {
      Board ahead = board;
      ApplyMove(ahead, list.moves[i + 1]);
      engine.table.Prefetch(ahead.hashKey);
    }

    // The last opposing piece is gone: won, and no other move can do better.
    if (child.board.pieceCount[0] == 0 || child.board.pieceCount[1] == 0) {
      moveInOut = move;
      entry.pv[0] = move;
      entry.pvLength = 1;
      if (ply == 1) CopyRootPv(state);
      return WinAt(ply);
    }

    // New depth: forced captures extend, and so does a threat of capture at the horizon.
    ++tried;
    int nd;
    if (captures && (isPV || (ply >= 2 && state.ply[ply - 1].moves.captureCount != 0))) {
      nd = depth;
    } else {
      nd = depth - 1;
      if (nd == 0 && CaptureSources(child.board, child.board.sideToMove ^ 1)) nd = depth;
    }

    int score = 0;
    bool scored = false;
    // Draws by the quiet-king-move limit and by repetition.
    if (ply >= 2) {
      if (child.board.quietKingMoves >= 79 && !CaptureSources(child.board, child.board.sideToMove)) scored = true;
      else if (nd > 0 && IsRepetition(childKey, state.keys, gameMoves + ply - child.board.quietKingMoves,
                                      gameMoves + ply))
        scored = true;
    }

    // At the horizon only captures are resolved.
    if (!scored && (ply > 119 || nd < 1)) {
      score = -Quiesce(state, ply + 1, -beta, -bestSoFar);
      scored = true;
    }

    if (!scored) {
      // The table, probed by the parent for the child, so that a usable entry saves even entering it.
      const TTSlot slot = engine.table.SelectSlot(childKey, engine.tableAge);
      TTData stored;
      const bool hit = engine.table.Read(slot, stored);
      Move ttMove = hit ? stored.move : kNoMove;
      int ttEval = hit ? stored.staticEval : kNoStaticEval;
      if (hit && nd <= stored.depth && !(isPV && ply < 4)) {
        const int s = ScoreFromTable(stored.score, ply);
        const bool usable = stored.bound == kBoundExact || (stored.bound == kBoundUpper && s <= bestSoFar) ||
                            (stored.bound == kBoundLower && s >= beta);
        if (usable) {
          if (s <= bestSoFar) continue;  // counted as tried, nothing to gain
          score = s;
          scored = true;
        }
      }

      int childEval = ttEval;
      if (!scored && ply >= 3 && nd >= 3) {
        auto staticValue = [&]() {
          if (childEval == kNoStaticEval) childEval = -Evaluate(child.board, ply, state.eval, child.net, nd);
          return childEval;
        };
        // Database values: a known draw, or a distance-to-win result, is exact.
        if (DatabaseCovers(db, child.board)) {
          const int v = staticValue();
          if (v == 0 || (db.kind == kDbKindDistanceToWin && IsDecisive(v))) {
            score = v;
            scored = true;
          }
        }
        // Verified static cut: far above beta, confirm with a reduced search before cutting.
        const bool databaseRange =
            db.loaded && child.board.pieceCount[0] + child.board.pieceCount[1] <= db.maxPieces;
        if (!scored && !isPV && beta > -kOneSidedScore && !databaseRange) {
          const bool known = childEval != kNoStaticEval;
          const int v = staticValue();
          if (!known && hit) {
            stored.staticEval = static_cast<std::int16_t>(v);
            engine.table.Write(slot, stored);
          }
          const int margin = beta + params.pruneMargin;
          if (v >= margin) {
            const int verified = SearchNode(state, ply + 1, std::max(1, nd - params.pruneVerifyReduction),
                                            -margin - 1, -margin, false, ttMove);
            if (verified == kStopped) return kStopped;
            if (-verified > margin) {
              score = -verified;
              scored = true;
            }
          }
        }
      }

      // Search the child: the first move of a PV node with the full window, the others with
      // a zero window (reduced late in quiet non-PV nodes) and again in full when they beat it.
      if (!scored) {
        int value;
        if (isPV && tried == 1) {
          value = SearchNode(state, ply + 1, nd, -beta, -bestSoFar, true, ttMove);
          if (value == kStopped) return kStopped;
          score = -value;
        } else {
          int r = 0;
          if (!isPV && !captures && tried >= params.lmrMoveCount)
            r = std::max(1, std::min<int>(params.reduction[std::min(depth, 128)][std::min(tried, 128)], nd - 1));
          value = SearchNode(state, ply + 1, nd - r, -bestSoFar - 1, -bestSoFar, false, ttMove);
          if (value == kStopped) return kStopped;
          score = -value;
          if (score > bestSoFar && (r > 0 || score < beta)) {
            value = SearchNode(state, ply + 1, nd, -beta, -bestSoFar, isPV, ttMove);
            if (value == kStopped) return kStopped;
            score = -value;
          }
        }
        TTData written;
        written.move = ttMove;
        written.score = static_cast<std::int16_t>(ScoreToTable(score, ply));
        written.staticEval = static_cast<std::int16_t>(childEval);
        written.depth = static_cast<std::int8_t>(nd);
        written.age = engine.tableAge;
        const std::int16_t low = static_cast<std::int16_t>(score);
        written.bound = low <= static_cast<std::int16_t>(bestSoFar) ? kBoundUpper
                        : low >= static_cast<std::int16_t>(beta)    ? kBoundLower
                                                                    : kBoundExact;
        engine.table.Write(slot, written);
      }
    }

    // At the root: a position already seen in the game is worth half (the opponent can
    // repeat), and of equal moves the irreversible one is preferred.
    if (ply == 1 && std::abs(score) < kDecisiveScore) {
      const int childIndex = gameMoves + 1;
      if (IsRepetition(childKey, state.keys, 0, childIndex)) score >>= 1;
      else if (irreversible && score > bestSoFar) score += 1;
    }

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

  // A quiet move that raised alpha without a cut-off still earns its history.
  if (!captures && raised)
    RewardMove(state.history, entry.killer, moveInOut, depth, triedMoves, tried, prev, prev2, board);
  return bestSoFar;
}

}  // namespace korvel
