// Inputs and accumulators: the input numbering of both views, the full computation, and the
// incremental updates along moves and along a search stack, which must equal the full
// computation bit for bit.
#include "nn/accumulator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/fen.h"
#include "nn/accumulator_update.h"
#include "nn/aligned_memory.h"
#include "nn/evaluate.h"
#include "nn/input_features.h"
#include "nn/net_choice.h"
#include "nn/nn_test_support.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;

TEST(InputNumbering, FollowsBothViews) {
  Net net("CheckersEarlyB", 512, 1);
  net.isPerspective = true;
  net.BuildLayout();
  struct Case {
    int code, bit, viewA, viewB;
  };
  // Each pair pins both ends of one block. In view A, White men take bit - 4 (0 to 27), White
  // kings 28 + bit (28 to 59), Black men 60 + bit (60 to 87) and Black kings 88 + bit (88 to 119).
  // View B fills 120 to 239 and counts down as the bit goes up: a Black man is 147 - bit, so bit 0
  // gives 147 and bit 27 gives 120.
  const Case cases[] = {
      {kWhiteMan, 4, 0, 207},  {kWhiteMan, 31, 27, 180}, {kWhiteKing, 0, 28, 239}, {kWhiteKing, 31, 59, 208},
      {kBlackMan, 0, 60, 147}, {kBlackMan, 27, 87, 120}, {kBlackKing, 0, 88, 179}, {kBlackKing, 31, 119, 148},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(net.inputIndex[0][c.code][c.bit], c.viewA) << c.code << " on bit " << c.bit;
    EXPECT_EQ(net.inputIndex[1][c.code][c.bit], c.viewB) << c.code << " on bit " << c.bit;
  }
  // View B less 120 is view A of the piece of the other colour on the turned square.
  const int codes[4] = {kBlackMan, kWhiteMan, kBlackKing, kWhiteKing};
  for (int code : codes)
    for (int b = 0; b < 32; ++b) {
      const bool man = code <= 2;
      // A man has no input on its own crowning row, where it would already be a king. That is why
      // men have blocks of 28 inputs and kings blocks of 32.
      if (man && ((code == kBlackMan && b >= 28) || (code == kWhiteMan && b < 4))) continue;
      // The king codes are 5 for Black and 6 for White, so XOR with 3 swaps them.
      const int other = code == kBlackMan ? kWhiteMan : code == kWhiteMan ? kBlackMan : code ^ 3;
      // A Black king on bit 0, for example, has view B input 179; less 120 that is 59, which is
      // view A of a White king on bit 31 (28 + 31).
      EXPECT_EQ(net.inputIndex[1][code][b] - 120, net.inputIndex[0][other][31 - b]) << code << " " << b;
    }
}

TEST(InputNumbering, InputVectorMarksEveryPieceAndBlackToMove) {
  NetSet set;
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(3, nntest::kBuiltinSizes, 1));
  AlignedArray<std::int16_t> scratch(kScratchValues);
  const Board black = FromFen("B:W18,K30:B5,K14.");
  Board white = black;
  // Only the side to move differs between the two boards, so any difference in the inputs comes
  // from input 120 alone.
  white.sideToMove = kWhite;
  RecomputeDerived(white);
  for (const Board& board : {black, white}) {
    set[0].ComputeInputs(board, scratch.data());
    int ones = 0;
    for (int i = 0; i < 121; ++i) ones += scratch[i];
    // One input for each of the four pieces, plus input 120 when Black is to move: 5 or 4 in all.
    EXPECT_EQ(ones, 4 + (board.sideToMove == kBlack));
    EXPECT_EQ(scratch[120], board.sideToMove == kBlack ? 1 : 0);
    EXPECT_EQ(scratch[BitOfSquare(18) - 4], 1);   // White man on 18, view A
    EXPECT_EQ(scratch[88 + BitOfSquare(14)], 1);  // Black king on 14
    set[1].ComputeInputs(board, scratch.data());
    ones = 0;
    for (int i = 0; i < 240; ++i) ones += scratch[i];
    EXPECT_EQ(ones, 8);  // both views, no side-to-move input
    // View B of the Black king on 14, counted down from 179; the same king is at 88 + bit in view
    // A.
    EXPECT_EQ(scratch[179 - BitOfSquare(14)], 1);
  }
}

TEST(Accumulator, RowTermsAgreeBetweenVectorAndScalarForms) {
  std::mt19937 random(1);
  std::uniform_int_distribution<int> value(-32768, 32767);
  std::vector<std::int16_t> rows(40 * 512);
  for (auto& v : rows) v = static_cast<std::int16_t>(value(random));
  for (int length : {16, 64, 128, 192, 224, 256, 512}) {
    RowTerms terms;
    // 7 and 40 have no common factor, so the 25 added rows are all different; the 11 removed ones,
    // in steps of 3, are too.
    for (int k = 0; k < 25; ++k) terms.Add(&rows[(k * 7 % 40) * 512]);
    // The shift by 16 keeps a removed row from being equal to an added one. Row 0, for instance,
    // is in both lists and would otherwise cancel out and test nothing.
    for (int k = 0; k < 11; ++k) terms.Remove(&rows[(k * 3 % 40) * 512 + 16]);
    std::vector<std::int16_t> base(rows.begin() + 512, rows.begin() + 1024), scalar(512), expected(512);
    for (int i = 0; i < length; ++i) {
      // The sum is taken in int, where 37 terms of 16 bits cannot overflow, and is cut to 16 bits
      // only at the end. 32767 + 1 thus becomes -32768, and both forms must wrap in the same way
      // instead of saturating.
      int sum = base[i];
      for (int k = 0; k < terms.addedCount; ++k) sum += terms.added[k][i];
      for (int k = 0; k < terms.removedCount; ++k) sum -= terms.removed[k][i];
      expected[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(sum));  // wraps
    }
    ApplyRowTermsScalar(scalar.data(), base.data(), length, terms);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + length, scalar.begin())) << length;
#ifndef KORVEL_PORTABLE
    std::vector<std::int16_t> vector(512);
    ApplyRowTermsAvx2(vector.data(), base.data(), length, terms);
    // This compares all 512 values, not just the first `length`. Both buffers start as zeros, so a
    // vector loop that runs past the end and leaves something there fails as well.
    EXPECT_EQ(vector, scalar) << length;
#endif
  }
}

// Every owner net (the single net and the three perspective sets) updated across the move equals
// its full computation of the new position.
void ExpectMoveUpdatesMatch(const NetSet& set, const Board& parent, Move move, const char* what) {
  AlignedArray<std::int16_t> scratch(kScratchValues), before(512), after(512), full(512);
  Board child = parent;
  ApplyMove(child, move);
  for (int owner : {0, 1, 5, 7}) {
    const Net& net = set[owner];
    // The starting accumulator is computed in full for every move, so a mismatch belongs to this
    // one move and not to an error carried along from earlier ones.
    net.RefreshAccumulator(parent, scratch.data(), before.data());
    ApplyMoveToAccumulator(net, move, parent, before.data(), after.data());
    const int n = net.RefreshAccumulator(child, scratch.data(), full.data());
    ASSERT_EQ(0, std::memcmp(after.data(), full.data(), n * sizeof(std::int16_t)))
        << what << ": owner " << owner << " after " << WriteFen(parent) << " move " << move;
  }
}

TEST(Accumulator, IncrementalUpdatesEqualFullComputationAlongRandomGames) {
  NetSet shared, unshared;
  nntest::LoadFromBytes(shared, nntest::RandomNetsFile(21, {{256, 128, 64}, {16, 16, 16}}, 1));
  nntest::MakeUnsharedRandomSet(unshared, 22, {{224, 128, 192}, {32, 32, 32}}, false);
  // The two sets must really differ in their shared rows, or the games below would run the same
  // layout twice.
  ASSERT_EQ(shared[1].layers[0].sharedHalfRows, 120);
  ASSERT_EQ(unshared[1].layers[0].sharedHalfRows, 0);
  std::mt19937 random(5);
  Board start;
  SetStartPosition(start);
  int captures = 0, crownings = 0, multiKingCaptures = 0;
  for (int game = 0; game < 60; ++game) {
    const Board from = game % 2 ? nntest::RandomPosition(random, 12, 40) : start;
    for (const nntest::GameStep& step : nntest::RandomGame(random, from, 120)) {
      if (step.move == kNoMove) break;
      captures += IsCapture(step.move);
      const Bitboard mover = 1u << MoveFrom(step.move);
      Board child = step.board;
      ApplyMove(child, step.move);
      crownings += (child.kings & ~step.board.kings) != 0;
      // Counts moves that jump more than one piece and take at least one king. The mover's own bit
      // is masked out because a moving king leaves its square without being taken.
      multiKingCaptures +=
          MoveJumps(step.move) > 1 && Bitboard(step.board.kings & ~mover & ~child.kings) != 0;
      ExpectMoveUpdatesMatch(shared, step.board, step.move, "shared");
      ExpectMoveUpdatesMatch(unshared, step.board, step.move, "unshared");
      // A failed ASSERT in the helper returns only from the helper, so the games have to be
      // stopped here.
      if (HasFailure()) return;
    }
  }
  // Random games could miss the rarer kinds of move and still pass; these floors make sure that
  // the updates were exercised.
  EXPECT_GT(captures, 100);
  EXPECT_GT(crownings, 20);
  EXPECT_GT(multiKingCaptures, 0);
}

TEST(Accumulator, CrowningCapturesAndTheSideInputChangeTheRightInputs) {
  NetSet set;
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(8, nntest::kBuiltinSizes, 1));
  struct Case {
    const char* fen;
    const char* what;
  };
  // In the third position the king on 14 jumps 18 to reach 23, then takes either 26 or 27, so both
  // capture paths remove two kings in one update.
  const Case cases[] = {
      {"B:WK1,K3:B25,26.", "Black man crowns by a step (code 1 -> 5)"},
      {"W:W5,6:BK30,K10.", "White man crowns by a step (code 2 -> 6)"},
      {"B:WK18,K27,K26:BK14,5.", "a Black king takes two White kings"},
      {"W:W10,K32:B7,K28.", "a White man captures onto the crowning row"},
  };
  for (const Case& c : cases) {
    const Board board = FromFen(c.fen);
    MoveList list;
    GenerateMoves(board, list);
    ASSERT_GT(list.count, 0) << c.what;
    for (int m = 0; m < list.count; ++m) ExpectMoveUpdatesMatch(set, board, list.moves[m], c.what);
  }
  // Two moves in a row switch the single net's input 120 off and on again.
  AlignedArray<std::int16_t> scratch(kScratchValues);
  Board board;
  SetStartPosition(board);
  for (int ply = 0; ply < 2; ++ply) {
    MoveList list;
    GenerateMoves(board, list);
    ApplyMove(board, list.moves[0]);
    set[0].ComputeInputs(board, scratch.data());
    EXPECT_EQ(scratch[120], ply == 0 ? 0 : 1);
  }
}

// A search stack walked along a game: children are linked as the search links them and only some
// entries are evaluated; every accumulator made valid equals the owner's full computation.
TEST(Accumulator, LazyStackUpdatesFollowOwnerChanges) {
  NetSet set;
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(30, {{256, 128, 64}, {16, 16, 16}}, 1));
  EvalThreadData data;
  const int entries = 130;
  ASSERT_TRUE(AllocateEvalThreadData(data, set, nullptr, LargestFirstLayerSize(set), entries));
  // Both vectors get their full size before linking and must not grow afterwards: the entries
  // refer to their board and to their parent by address.
  std::vector<Board> boards(entries);
  std::vector<NetStackEntry> stack(entries);
  for (int e = 0; e < entries; ++e)
    LinkNetStackEntry(stack[e], data, e, boards[e], e ? &stack[e - 1] : nullptr);
  AlignedArray<std::int16_t> full(512), scratch(kScratchValues);
  std::mt19937 random(9);
  int keptOwner = 0, brokeOwner = 0;
  for (int game = 0; game < 40; ++game) {
    Board start;
    SetStartPosition(start);
    const auto steps =
        nntest::RandomGame(random, game % 3 == 2 ? nntest::RandomPosition(random) : start, entries - 1);
    boards[0] = steps[0].board;
    // The stack is reused from game to game, so the root must drop what the previous game left in
    // it.
    ResetRootNetFields(stack[0]);
    for (std::size_t e = 1; e < steps.size(); ++e) {
      boards[e] = steps[e].board;
      // Every entry is linked, evaluated or not, and with the move that led from its parent. A
      // later update may have to go back over several entries, and a gap would break that chain.
      SetChildNetFields(set, stack[e - 1], stack[e], boards[e], steps[e - 1].move);
      // A root that has not been evaluated has no net yet, so there is no owner to compare.
      if (stack[e - 1].netIndex >= 0) {
        const bool sameOwner =
            set[stack[e - 1].netIndex].accumulatorOwner == set[stack[e].netIndex].accumulatorOwner;
        EXPECT_EQ(stack[e].incrementalFromParent, sameOwner);
        (sameOwner ? keptOwner : brokeOwner) += stack[e - 1].netIndex != stack[e].netIndex;
      }
      // Evaluate a few entries only, as a search does at its leaves.
      if (random() % 4 != 0) continue;
      UpdateAccumulator(set, stack[e], data.scratch.data());
      ASSERT_TRUE(stack[e].accumulatorValid);
      // Two lookups: the entry's net names its owner, and the owner's first layer defines the
      // accumulator.
      const Net& owner = set[set[stack[e].netIndex].accumulatorOwner];
      const int n = owner.RefreshAccumulator(boards[e], scratch.data(), full.data());
      ASSERT_EQ(0, std::memcmp(stack[e].accumulator, full.data(), n * sizeof(std::int16_t)))
          << "game " << game << " entry " << e;
    }
  }
  EXPECT_GT(keptOwner, 0);   // e.g. Early to EarlyMid stays incremental
  EXPECT_GT(brokeOwner, 0);  // e.g. the first king moves into the Mid set
}

TEST(Accumulator, OwnerSharingFollowsThePhaseSets) {
  NetSet set;
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(31, nntest::kBuiltinSizes, 1));
  struct Case {
    const char* parent;
    const char* child;
    bool incremental;
  };
  const Case cases[] = {
      // 17 pieces, no kings (Early) -> 16 pieces (EarlyMid): both use net 1's accumulator.
      {"B:W18,21,22,23,24,25,26,27,28,29:B1,2,3,4,5,6,15.", "W:W21,23,24,25,26,27,28,29:B1,2,3,4,5,6,22.",
       true},
      // EarlyMid -> Mid: the first king changes the accumulator set.
      {"B:W5,21,22,23,24,25,26,27:B1,2,3,4,6,7,8,9.", "W:W21,22,23,24,25,26,27:B1,2,3,4,6,7,8,9,K5.", false},
  };
  for (const Case& c : cases) {
    Board parentBoard = FromFen(c.parent), childBoard = FromFen(c.child);
    NetStackEntry parent, child;
    parent.netIndex = NetIndexFor(parentBoard);
    // No move is given, so the expected flag depends only on the nets chosen for the two boards.
    SetChildNetFields(set, parent, child, childBoard, kNoMove);
    EXPECT_EQ(child.incrementalFromParent, c.incremental) << c.child;
    // Being derivable from the parent does not make the accumulator valid; it is filled in only by
    // a later update.
    EXPECT_FALSE(child.accumulatorValid);
  }
  // The root is never derived: its net is chosen when it is first evaluated.
  EvalThreadData data;
  ASSERT_TRUE(AllocateEvalThreadData(data, set, nullptr, LargestFirstLayerSize(set), 1));
  Board root;
  SetStartPosition(root);
  NetStackEntry entry;
  LinkNetStackEntry(entry, data, 0, root, nullptr);
  // A stale flag is planted on purpose. The reset has to clear it, since this entry has no parent
  // to derive from.
  entry.incrementalFromParent = true;
  ResetRootNetFields(entry);
  UpdateAccumulator(set, entry, data.scratch.data());
  EXPECT_EQ(entry.netIndex, 1);
  EXPECT_FALSE(entry.incrementalFromParent);
}

}  // namespace
}  // namespace korvel
