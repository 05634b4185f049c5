#include "endgame/wld_solver.h"

#include <algorithm>
#include <array>
#include <bit>

namespace korvel {
namespace {

// Diagonal directions as (row step, column step); rows count from Black's back rank, so Black's
// men go toward higher rows (directions 0 and 1) and White's toward lower ones (2 and 3).
constexpr int kRowStep[4] = {1, 1, -1, -1};
constexpr int kColumnStep[4] = {-1, 1, -1, 1};
constexpr int kForward[2][2] = {{0, 1}, {2, 3}};
constexpr int kBackward[2][2] = {{2, 3}, {0, 1}};
constexpr Bitboard kCrowningRow[2] = {0xF0000000u, 0x0000000Fu};  // squares 29-32 and 1-4

// Square n (1..32) sits in row (n - 1) / 4; dark squares are the odd columns of even rows and
// the even columns of odd rows, so square 1 touches 5 and 6, square 4 only 8, square 5 only 9.
constexpr int BitOf(int square) { return (square - 1) ^ 3; }

constexpr std::array<std::array<int, 32>, 4> BuildSteps() {
  std::array<std::array<int, 32>, 4> steps{};
  for (int square = 1; square <= 32; ++square) {
    const int row = (square - 1) / 4;
    const int column = 2 * ((square - 1) % 4) + (row % 2 == 0 ? 1 : 0);
    for (int d = 0; d < 4; ++d) {
      const int r = row + kRowStep[d];
      const int c = column + kColumnStep[d];
      steps[d][BitOf(square)] = (r < 0 || r > 7 || c < 0 || c > 7) ? -1 : BitOf(4 * r + c / 2 + 1);
    }
  }
  return steps;
}
constexpr auto kStep = BuildSteps();

constexpr Bitboard Bit(int b) { return Bitboard{1} << b; }
Bitboard Pieces(const WldPosition& p, int side) { return p.men[side] | p.kings[side]; }

// Material class: the number of men and kings of each side, each 0 to 2.
int MaterialOf(const WldPosition& p) {
  return std::popcount(p.men[0]) * 27 + std::popcount(p.kings[0]) * 9 + std::popcount(p.men[1]) * 3 +
         std::popcount(p.kings[1]);
}

struct Material {
  int men[2];
  int kings[2];
};

constexpr Material Decompose(int material) {
  return {{material / 27, material / 3 % 3}, {material / 9 % 3, material % 3}};
}

// One side's pieces as a number: a single piece by its square, two pieces of one type by the
// lower square * 32 + the higher, a king and a man by king * 32 + man.
int GroupSize(int men, int kings) { return men + kings == 1 ? 32 : 1024; }

int GroupIndex(Bitboard men, Bitboard kings) {
  if (std::popcount(men | kings) == 1) return std::countr_zero(men | kings);
  if (men && kings) return std::countr_zero(kings) * 32 + std::countr_zero(men);
  const Bitboard both = men | kings;
  return std::countr_zero(both) * 32 + (31 - std::countl_zero(both));
}

// The inverse of GroupIndex; false for numbers that stand for no legal placement.
bool DecodeGroup(int side, int men, int kings, int index, Bitboard& menSet, Bitboard& kingSet) {
  menSet = kingSet = 0;
  if (men + kings == 1) {
    (men ? menSet : kingSet) = Bit(index);
  } else {
    const int a = index / 32, b = index % 32;
    if (a == b) return false;
    if (men == 1) {
      kingSet = Bit(a);
      menSet = Bit(b);
    } else {
      if (a > b) return false;  // two of a kind are numbered once, lower square first
      (men ? menSet : kingSet) = Bit(a) | Bit(b);
    }
  }
  return (menSet & kCrowningRow[side]) == 0;
}

std::size_t ClassSize(const Material& m) {
  return std::size_t(GroupSize(m.men[0], m.kings[0])) * GroupSize(m.men[1], m.kings[1]) * 2;
}

std::uint32_t IndexOf(const WldPosition& p, const Material& m) {
  const int black = GroupIndex(p.men[0], p.kings[0]);
  const int white = GroupIndex(p.men[1], p.kings[1]);
  return (std::uint32_t(black) * GroupSize(m.men[1], m.kings[1]) + white) * 2 + p.sideToMove;
}

bool DecodePosition(const Material& m, std::uint32_t index, WldPosition& p) {
  p.sideToMove = index & 1;
  const int whiteSize = GroupSize(m.men[1], m.kings[1]);
  const int white = (index >> 1) % whiteSize;
  const int black = (index >> 1) / whiteSize;
  if (!DecodeGroup(0, m.men[0], m.kings[0], black, p.men[0], p.kings[0])) return false;
  if (!DecodeGroup(1, m.men[1], m.kings[1], white, p.men[1], p.kings[1])) return false;
  return (Pieces(p, 0) & Pieces(p, 1)) == 0;
}

// Positions after each legal move. Positions here hold at most four pieces, so a side has at
// most eight simple moves, and each king at most two capture sequences (a first jump over
// either opposing piece, then at most one more).
struct Successors {
  std::array<WldPosition, 32> positions;
  int count = 0;
};

class MoveMaker {
 public:
  MoveMaker(const WldPosition& p, Successors& out) : p_(p), out_(out), side_(p.sideToMove) {}

  void Generate() {
    out_.count = 0;
    for (Bitboard pieces = Pieces(p_, side_); pieces; pieces &= pieces - 1) {
      const int from = std::countr_zero(pieces);
      from_ = from;
      king_ = (p_.kings[side_] & Bit(from)) != 0;
      // The moving piece's square counts as empty for all of its sequences; jumped pieces stay
      // on the board until the move ends, so nothing lands on them and none is jumped twice.
      occupied_ = (Pieces(p_, 0) | Pieces(p_, 1)) & ~Bit(from);
      ContinueCapture(from, 0);
    }
    if (out_.count > 0) return;  // captures are compulsory
    const Bitboard occupied = Pieces(p_, 0) | Pieces(p_, 1);
    for (Bitboard pieces = Pieces(p_, side_); pieces; pieces &= pieces - 1) {
      from_ = std::countr_zero(pieces);
      king_ = (p_.kings[side_] & Bit(from_)) != 0;
      for (int d = 0; d < 4; ++d) {
        if (!king_ && d != kForward[side_][0] && d != kForward[side_][1]) continue;
        const int to = kStep[d][from_];
        if (to >= 0 && !(occupied & Bit(to))) Add(to, 0);
      }
    }
  }

 private:
  void ContinueCapture(int at, Bitboard captured) {
    const Bitboard opponents = Pieces(p_, side_ ^ 1) & ~captured;
    bool extended = false;
    for (int d = 0; d < 4; ++d) {
      if (!king_ && d != kForward[side_][0] && d != kForward[side_][1]) continue;
      const int over = kStep[d][at];
      if (over < 0 || !(opponents & Bit(over))) continue;
      const int to = kStep[d][over];
      if (to < 0 || (occupied_ & Bit(to))) continue;
      extended = true;
      // A man on the far row has no forward jump left, so his sequence ends there.
      ContinueCapture(to, captured | Bit(over));
    }
    if (!extended && captured) Add(at, captured);
  }

  void Add(int to, Bitboard captured) {
    WldPosition next = p_;
    const Bitboard toBit = Bit(to);
    const bool crowned = !king_ && (toBit & kCrowningRow[side_]);
    next.men[side_] &= ~Bit(from_);
    next.kings[side_] &= ~Bit(from_);
    (king_ || crowned ? next.kings[side_] : next.men[side_]) |= toBit;
    next.men[side_ ^ 1] &= ~captured;
    next.kings[side_ ^ 1] &= ~captured;
    next.sideToMove = side_ ^ 1;
    out_.positions[out_.count++] = next;
  }

  const WldPosition& p_;
  Successors& out_;
  const int side_;
  int from_ = 0;
  bool king_ = false;
  Bitboard occupied_ = 0;
};

enum State : std::uint8_t { kPending, kWon, kLost, kDrawn };

}  // namespace

void WldSolution::Solve() {
  // Captures lead to less material and crowning turns a man into a king, so classes with fewer
  // pieces, then fewer men, come first: every move that leaves a class lands in a solved one.
  std::vector<int> order;
  for (int material = 0; material < kMaterialClasses; ++material) {
    const Material m = Decompose(material);
    const int black = m.men[0] + m.kings[0], white = m.men[1] + m.kings[1];
    if (black >= 1 && black <= 2 && white >= 1 && white <= 2) order.push_back(material);
  }
  std::stable_sort(order.begin(), order.end(), [](int a, int b) {
    const Material x = Decompose(a), y = Decompose(b);
    const int piecesX = x.men[0] + x.kings[0] + x.men[1] + x.kings[1];
    const int piecesY = y.men[0] + y.kings[0] + y.men[1] + y.kings[1];
    if (piecesX != piecesY) return piecesX < piecesY;
    return x.men[0] + x.men[1] < y.men[0] + y.men[1];
  });
  for (int material : order) SolveClass(material);
}

void WldSolution::SolveClass(int material) {
  const Material m = Decompose(material);
  const std::size_t size = ClassSize(m);
  std::vector<std::uint8_t>& state = values_[material];
  state.assign(size, kDrawn);
  std::vector<std::uint8_t> undecided(size, 0);  // moves not yet known to lose
  std::vector<std::uint32_t> queue;

  // First pass: settle what the moves leaving the class decide, and count the moves that stay.
  Successors successors;
  for (std::uint32_t index = 0; index < size; ++index) {
    WldPosition p;
    if (!DecodePosition(m, index, p)) continue;
    MoveMaker(p, successors).Generate();
    bool won = false;
    int open = 0;
    int inside = 0;
    for (int i = 0; i < successors.count && !won; ++i) {
      const WldPosition& next = successors.positions[i];
      if (Pieces(next, next.sideToMove) == 0) {
        won = true;  // the last piece was captured
      } else if (MaterialOf(next) == material) {
        ++open;
        ++inside;
      } else {
        const WldValue value = ValueOf(next);
        if (value == WldValue::kLoss) won = true;
        if (value == WldValue::kDraw) ++open;
      }
    }
    if (won || open == 0) {
      state[index] = won ? kWon : kLost;
      queue.push_back(index);
    } else if (inside > 0) {
      state[index] = kPending;
      undecided[index] = static_cast<std::uint8_t>(open);
    }
    // else: every move leaves the class and one of them draws; nothing can change that.
  }

  // Then walk back from each settled position through the moves that reach it from inside the
  // class: plain steps by the side that just moved, never a crowning (that left a man's class).
  for (std::size_t head = 0; head < queue.size(); ++head) {
    WldPosition p;
    DecodePosition(m, queue[head], p);
    const bool lostHere = state[queue[head]] == kLost;
    const int mover = p.sideToMove ^ 1;
    const Bitboard occupied = Pieces(p, 0) | Pieces(p, 1);
    for (Bitboard pieces = Pieces(p, mover); pieces; pieces &= pieces - 1) {
      const int to = std::countr_zero(pieces);
      const bool king = (p.kings[mover] & Bit(to)) != 0;
      for (int d = 0; d < 4; ++d) {
        if (!king && d != kBackward[mover][0] && d != kBackward[mover][1]) continue;
        const int from = kStep[d][to];
        if (from < 0 || (occupied & Bit(from))) continue;
        WldPosition before = p;
        Bitboard& set = king ? before.kings[mover] : before.men[mover];
        set = (set & ~Bit(to)) | Bit(from);
        before.sideToMove = mover;
        const std::uint32_t index = IndexOf(before, m);
        if (state[index] != kPending) continue;
        if (lostHere) {
          state[index] = kWon;
          queue.push_back(index);
        } else if (--undecided[index] == 0) {
          state[index] = kLost;
          queue.push_back(index);
        }
      }
    }
  }
  for (auto& s : state)
    if (s == kPending) s = kDrawn;
}

WldValue WldSolution::ValueOf(const WldPosition& position) const {
  const int material = MaterialOf(position);
  const std::uint8_t s = values_[material][IndexOf(position, Decompose(material))];
  return s == kWon ? WldValue::kWin : (s == kLost ? WldValue::kLoss : WldValue::kDraw);
}

void WldSolution::ForEachPosition(const std::function<void(const WldPosition&, WldValue)>& visit) const {
  for (int material = 0; material < kMaterialClasses; ++material) {
    if (values_[material].empty()) continue;
    const Material m = Decompose(material);
    for (std::uint32_t index = 0; index < values_[material].size(); ++index) {
      WldPosition p;
      if (DecodePosition(m, index, p)) visit(p, ValueOf(p));
    }
  }
}

}  // namespace korvel
