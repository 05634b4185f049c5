#include "endgame/dtw_solver.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <thread>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "endgame/dtw_index.h"
#include "endgame/dtw_tables.h"

namespace korvel {
namespace {

// Working values while solving: the stored bytes, plus 255 for a position not resolved yet.
// A win found through a capture or crowning may still be shortened by a quicker win inside the
// pair, so odd values above the pass being worked are provisional.
constexpr std::uint8_t kUnresolved = 255;
// Counter value of a position with a drawn move: it can never be lost.
constexpr std::uint8_t kCannotLose = 255;
constexpr int kLongestStorable = 253;
constexpr int kNoLoss = 1000;
constexpr std::uint64_t kChunk = 1 << 16;  // positions per unit of work; a multiple of 64

std::uint8_t Load(std::uint8_t& byte) {
  return std::atomic_ref<std::uint8_t>(byte).load(std::memory_order_relaxed);
}
void Store(std::uint8_t& byte, std::uint8_t value) {
  std::atomic_ref<std::uint8_t>(byte).store(value, std::memory_order_relaxed);
}

class PairSolver {
 public:
  PairSolver(int file, const DtwFinishedFiles& finished, int threads, DtwPairResult& result,
             const std::atomic<bool>* cancel)
      : finished_(finished), threads_(std::max(1, threads)), result_(result), cancel_(cancel) {
    files_[0] = file;
    files_[1] = DtwPartnerFile(file);
    slots_ = files_[1] == file ? 1 : 2;
    for (int s = 0; s < slots_; ++s) {
      size_[s] = DtwFileSize(files_[s]);
      result_.values[s].assign(size_[s], kUnresolved);
      counters_[s].assign(size_[s], 0);
    }
  }

  bool Solve(std::string& error) {
    ForEachChunk([this](int slot, std::uint32_t begin, std::uint32_t end) {
      for (std::uint32_t index = begin; index < end; ++index) Initialise(slot, index);
    });
    // Pass d settles the positions whose distance is d: a loss at d makes its predecessors wins
    // at d + 1; a win at d counts down its predecessors' open replies.
    for (int d = 0; d <= maxAssigned_.load() && !failed_.load(); ++d) {
      ForEachPositionHolding(static_cast<std::uint8_t>(d), [this, d](int slot, std::uint32_t index) {
        if (d % 2 == 0) {
          ForEachPredecessor(slot, index,
                             [this, d](int s, std::uint32_t i, const Board&) { OfferWin(s, i, d + 1); });
        } else {
          ForEachPredecessor(slot, index,
                             [this](int s, std::uint32_t i, const Board& q) { CountWonChild(s, i, q); });
        }
      });
    }
    if (failed_.load()) {
      error = error_;
      return false;
    }
    // Whatever neither side can force is a draw.
    for (int s = 0; s < slots_; ++s)
      for (std::uint8_t& v : result_.values[s])
        if (v == kUnresolved) v = kDtwDraw;
    result_.longest = maxAssigned_.load();
    if (slots_ == 1) result_.values[1].clear();
    return true;
  }

 private:
  struct Summary {
    int moves = 0;
    int inside = 0;              // moves that stay in the pair (not read at the start)
    int quickestLoss = kNoLoss;  // shortest loss among the replies
    int longestWin = -1;         // longest win among the replies
    bool draw = false;
    bool unknown = false;
  };

  int SlotOf(int file) const {
    if (file == files_[0]) return 0;
    if (slots_ == 2 && file == files_[1]) return 1;
    return -1;
  }

  // The values of the positions every move of `board` leads to. Replies inside the pair are
  // only counted unless `readInside`.
  Summary Summarise(const Board& board, bool readInside) {
    Summary sum;
    MoveList list;
    GenerateMoves(board, list);
    sum.moves = list.count;
    for (int m = 0; m < list.count; ++m) {
      Board child = board;
      ApplyMove(child, list.moves[m]);
      int v = 0;  // a side left without pieces has lost
      const int file = DtwFileFor(child);
      if (file != kNoDtwFile) {
        const std::uint32_t index = DtwIndex(child);
        const int slot = SlotOf(file);
        if (slot >= 0) {
          if (!readInside) {
            ++sum.inside;
            continue;
          }
          v = Load(result_.values[slot][index]);
        } else if (finished_[file]) {
          v = finished_[file][index];
        } else {
          Fail("a capture or crowning leads to " + DtwFileName(file) + ", which is not finished");
          return sum;
        }
      }
      if (v == kDtwDraw) {
        sum.draw = true;
      } else if (v == kUnresolved) {
        sum.unknown = true;
      } else if (v & 1) {
        sum.longestWin = std::max(sum.longestWin, v);
      } else {
        sum.quickestLoss = std::min(sum.quickestLoss, v);
      }
    }
    return sum;
  }

  void Initialise(int slot, std::uint32_t index) {
    DtwPlacement placement;
    DtwPlacementAt(files_[slot], index, placement);
    const Board board = BoardFromPlacement(placement);
    const Summary sum = Summarise(board, false);
    std::uint8_t& value = result_.values[slot][index];
    if (sum.moves == 0) {
      Assign(value, 0);  // no move: lost on the spot
    } else if (sum.quickestLoss != kNoLoss) {
      Assign(value, sum.quickestLoss + 1);  // provisional until the pass of that distance
    } else if (sum.inside == 0) {
      if (sum.draw || sum.unknown) {
        if (sum.unknown) Fail("a finished file holds a position without value");
        value = kDtwDraw;
      } else {
        Assign(value, sum.longestWin + 1);
      }
    } else {
      counters_[slot][index] = sum.draw ? kCannotLose : static_cast<std::uint8_t>(sum.inside);
    }
  }

  // A reply of `slot`/`index` is lost in `win - 1` plies: it wins in `win` unless it already
  // wins sooner.
  void OfferWin(int slot, std::uint32_t index, int win) {
    std::atomic_ref<std::uint8_t> value(result_.values[slot][index]);
    std::uint8_t current = value.load(std::memory_order_relaxed);
    while (current == kUnresolved || ((current & 1) && current > win)) {
      if (value.compare_exchange_weak(current, static_cast<std::uint8_t>(win), std::memory_order_relaxed)) {
        NoteAssigned(win);
        return;
      }
    }
  }

  // One more reply of `q` is won for the opponent; when that was its last move inside the pair
  // still open, every reply wins for the opponent and `q` is lost after the longest of them.
  void CountWonChild(int slot, std::uint32_t index, const Board& q) {
    if (Load(result_.values[slot][index]) != kUnresolved) return;
    std::atomic_ref<std::uint8_t> counter(counters_[slot][index]);
    if (counter.load(std::memory_order_relaxed) == kCannotLose) return;
    if (counter.fetch_sub(1, std::memory_order_relaxed) != 1) return;
    const Summary sum = Summarise(q, true);
    if (sum.quickestLoss != kNoLoss || sum.draw || sum.unknown) {
      Fail("a lost position has a reply that is not a win");
      return;
    }
    Assign(result_.values[slot][index], sum.longestWin + 1);
  }

  void Assign(std::uint8_t& value, int distance) {
    if (distance > kLongestStorable) {
      Fail("a distance above 253 plies does not fit in the files");
      return;
    }
    Store(value, static_cast<std::uint8_t>(distance));
    NoteAssigned(distance);
  }

  void NoteAssigned(int distance) {
    int seen = maxAssigned_.load(std::memory_order_relaxed);
    while (distance > seen &&
           !maxAssigned_.compare_exchange_weak(seen, distance, std::memory_order_relaxed)) {
    }
  }

  // The positions of the pair from which the opponent of `slot`/`index`'s mover reached it by a
  // move that stays in the pair: a plain step back of one of its pieces (men only backwards),
  // where the position before the step offered no capture, since captures are compulsory.
  template <typename Visit>
  void ForEachPredecessor(int slot, std::uint32_t index, Visit visit) {
    DtwPlacement placement;
    DtwPlacementAt(files_[slot], index, placement);
    const Board board = BoardFromPlacement(placement);
    const int mover = board.sideToMove;
    const int other = mover ^ 1;
    const int back[2] = {Opposite(kDirectionOrder[other][0]), Opposite(kDirectionOrder[other][1])};
    for (Bitboard pieces = board.pieces[other]; pieces; pieces &= pieces - 1) {
      const int to = std::countr_zero(pieces);
      const bool king = (board.kings >> to) & 1;
      for (int k = 0; k < (king ? 4 : 2); ++k) {
        const int from = kNeighbour[king ? k : back[k]][to];
        if (!(board.empty & kSquareBit[from])) continue;
        Board before = board;
        const Bitboard step = kSquareBit[from] | kSquareBit[to];
        before.pieces[other] ^= step;
        before.empty ^= step;
        if (king) before.kings ^= step;
        before.sideToMove = static_cast<std::uint8_t>(other);
        if (CaptureSources(before, other) != 0) continue;
        const int beforeSlot = SlotOf(DtwFileFor(before));
        if (beforeSlot < 0) {
          Fail("a step back leaves the pair");
          continue;
        }
        visit(beforeSlot, DtwIndex(before), before);
      }
    }
  }

  // Runs `work(slot, begin, end)` over every position of the pair, in chunks shared by the
  // threads. A chunk never spans the two files and starts at a multiple of kChunk.
  template <typename Work>
  void ForEachChunk(Work work) {
    const std::uint64_t chunks[2] = {(size_[0] + kChunk - 1) / kChunk,
                                     slots_ == 2 ? (size_[1] + kChunk - 1) / kChunk : 0};
    std::atomic<std::uint64_t> next{0};
    auto worker = [&] {
      for (;;) {
        const std::uint64_t chunk = next.fetch_add(1);
        if (chunk >= chunks[0] + chunks[1] || failed_.load(std::memory_order_relaxed)) return;
        // Checked per chunk, so that a cancel ends even the largest pair within moments.
        if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
          Fail("cancelled");
          return;
        }
        const int slot = chunk < chunks[0] ? 0 : 1;
        const std::uint64_t begin = (slot == 0 ? chunk : chunk - chunks[0]) * kChunk;
        const std::uint64_t end = std::min<std::uint64_t>(size_[slot], begin + kChunk);
        work(slot, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end));
      }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads_; ++t) helpers.emplace_back(worker);
    worker();
    for (std::thread& helper : helpers) helper.join();
  }

  // Runs `work(slot, index)` on every position whose value is `value` at the start of the call.
  // The positions are marked first, while nothing writes, so that the passes that follow may
  // change values freely; marking reads eight bytes at a time since most passes find few.
  template <typename Work>
  void ForEachPositionHolding(std::uint8_t value, Work work) {
    for (int s = 0; s < slots_; ++s) marks_[s].assign((size_[s] + 63) / 64, 0);
    ForEachChunk([this, value](int slot, std::uint32_t begin, std::uint32_t end) {
      const std::uint8_t* bytes = result_.values[slot].data();
      const std::uint64_t pattern = 0x0101010101010101ull * value;
      for (std::uint32_t word = begin; word < end; word += 64) {
        std::uint64_t bits = 0;
        const std::uint32_t stop = std::min(end, word + 64);
        for (std::uint32_t i = word; i < stop;) {
          if (i + 8 <= stop) {
            std::uint64_t eight;
            std::memcpy(&eight, bytes + i, 8);
            const std::uint64_t x = eight ^ pattern;
            if (((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) == 0) {  // no byte equals value
              i += 8;
              continue;
            }
          }
          for (const std::uint32_t last = std::min(stop, i + 8); i < last; ++i)
            if (bytes[i] == value) bits |= std::uint64_t{1} << (i - word);
        }
        marks_[slot][word / 64] = bits;
      }
    });
    ForEachChunk([this, &work](int slot, std::uint32_t begin, std::uint32_t end) {
      for (std::uint32_t word = begin; word < end; word += 64)
        for (std::uint64_t bits = marks_[slot][word / 64]; bits; bits &= bits - 1)
          work(slot, word + static_cast<std::uint32_t>(std::countr_zero(bits)));
    });
  }

  void Fail(const std::string& message) {
    std::lock_guard<std::mutex> lock(errorLock_);
    if (!failed_.load()) error_ = DtwFileName(files_[0]) + ": " + message;
    failed_.store(true);
  }

  const DtwFinishedFiles& finished_;
  int threads_;
  DtwPairResult& result_;
  const std::atomic<bool>* cancel_;
  int files_[2] = {};
  int slots_ = 1;
  std::uint32_t size_[2] = {};
  std::vector<std::uint8_t> counters_[2];  // replies inside the pair not yet known to win
  std::vector<std::uint64_t> marks_[2];    // positions taken by the current pass
  std::atomic<int> maxAssigned_{0};
  std::atomic<bool> failed_{false};
  std::mutex errorLock_;
  std::string error_;
};

}  // namespace

std::vector<int> DtwFilesReachedFrom(int file) {
  std::vector<int> reached;
  for (int pairFile : {file, DtwPartnerFile(file)}) {
    const DtwMaterial m = DtwFileMaterial(pairFile);
    for (int crown = 0; crown <= (m.movingMen > 0 ? 1 : 0); ++crown)
      for (int kings = 0; kings <= m.otherKings; ++kings)
        for (int men = 0; men <= m.otherMen; ++men) {
          if (crown == 0 && kings + men == m.otherKings + m.otherMen) continue;  // a plain move
          const int child = DtwFileOf({kings, men, m.movingKings + crown, m.movingMen - crown});
          if (child == kNoDtwFile || std::find(reached.begin(), reached.end(), child) != reached.end())
            continue;
          reached.push_back(child);
        }
  }
  return reached;
}

bool SolveDtwPair(int file, const DtwFinishedFiles& finished, int threads, DtwPairResult& result,
                  std::string& error, const std::atomic<bool>* cancel) {
  if (file < 0 || file >= kDtwFileCount) {
    error = "no such file";
    return false;
  }
  PairSolver solver(file, finished, threads, result, cancel);
  return solver.Solve(error);
}

}  // namespace korvel
