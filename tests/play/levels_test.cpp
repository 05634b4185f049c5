// The levels as they play: stronger up the ladder on positions where one move wins material, the
// same game from the same seed, and a won position kept won at every level. The recipe itself is
// not restated here; only what it does.
#include "play/levels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/pdn_move_text.h"
#include "search/engine.h"
#include "search/search_service.h"

namespace korvel {
namespace {

SearchService& Service() {
  static SearchService* service = [] {
    StartEngine(engine);
    engine.settings.UseBook = 0;
    engine.table.Resize(16);
    return new SearchService(engine);
  }();
  return *service;
}

// The move a level plays in `board` after `moves` from `start`, from an empty table unless the
// game goes on (`fresh` false). The full engine is given a depth of 10.
Move LevelMove(int level, std::uint64_t seed, const Board& start, const std::vector<Move>& moves, bool fresh) {
  SearchRequest request;
  request.start = start;
  request.moves = moves;
  request.limits.depth = 10;
  request.limits.seconds = kNoTimeLimit;
  request.limits.threads = 1;
  request.memory = fresh ? SearchMemory::kForgetAll : SearchMemory::kForgetHistories;
  request.book = false;
  ApplyLevel(LevelAt(level), seed, request);
  return Service().Search(request).move;
}

struct Shot {
  Board board{};
  std::string move;
};

std::vector<Shot> ReadShots() {
  std::ifstream in(std::string(KORVEL_TEST_DATA) + "/shots.txt");
  std::vector<Shot> shots;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string fen;
    Shot shot;
    words >> fen >> shot.move;
    if (ReadFen(fen, shot.board)) shots.push_back(shot);
  }
  return shots;
}

TEST(Levels, EachHasANameAPlaceAndAPlayerTagThatReadsBack) {
  ASSERT_GE(LevelCount(), 8);
  EXPECT_TRUE(Ladder().back().fullEngine);
  for (const Level& level : Ladder()) {
    EXPECT_EQ(&LevelAt(level.number), &level);
    EXPECT_NE(std::string(level.name), "");
    EXPECT_EQ(LevelFromPlayerName(LevelPlayerName(level)), level.number);
    EXPECT_EQ(level.fullEngine, level.number == LevelCount());
    // Measured above the level under it, with an interval.
    if (level.number > 1) {
      EXPECT_GT(level.rating, LevelAt(level.number - 1).rating) << level.number;
      EXPECT_GT(level.ratingError, 0) << level.number;
    }
  }
  EXPECT_EQ(Ladder().front().rating, 0);
  EXPECT_EQ(LevelPlayerName(LevelAt(3)), "Korvel level 3");
  EXPECT_EQ(LevelAt(0).number, 1);
  EXPECT_EQ(LevelAt(99).number, LevelCount());
  for (const char* name : {"Korvel level 0", "Korvel level 10", "Korvel level 3x", "Korvel level 03", "korvel level 3",
                           "Korvel level", "", "Korvel level -1", "Korvel level 3 "})
    EXPECT_EQ(LevelFromPlayerName(name), 0) << name;
}

TEST(Levels, FindMoreShotsUpTheLadderAndTheFullEngineFindsThemAll) {
  const std::vector<Shot> shots = ReadShots();
  ASSERT_GE(shots.size(), 50u);
  constexpr std::uint64_t kSeeds = 2;
  std::vector<int> found;
  for (const Level& level : Ladder()) {
    int count = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
      // Several seeds a position, so that a level's chance is counted rather than one draw of it.
      for (std::uint64_t seed = 1; seed <= kSeeds; ++seed)
        count += PdnMoveText(LevelMove(level.number, seed * 7919 + i, shots[i].board, {}, true)) == shots[i].move;
    }
    found.push_back(count);
  }
  const int all = static_cast<int>(kSeeds * shots.size());
  std::string counts;
  for (const int count : found) counts += std::to_string(count) + " ";
  std::printf("shots found per level, of %d: %s\n", all, counts.c_str());
  EXPECT_EQ(found.back(), all) << counts;
  EXPECT_LE(found.front(), all / 2) << counts;
  for (std::size_t i = 1; i < found.size(); ++i) EXPECT_GE(found[i], found[i - 1]) << "level " << i + 1 << ": " << counts;
}

// A game between two levels, both sides searched in turn until the game ends or 120 plies.
std::vector<Move> LevelGame(int black, int white, std::uint64_t seed) {
  Board start;
  SetStartPosition(start);
  Board board = start;
  std::vector<Move> moves;
  while (moves.size() < 120) {
    MoveList legal;
    GenerateMoves(board, legal);
    if (legal.count == 0) break;
    const Move move = LevelMove(board.sideToMove == kBlack ? black : white, seed, start, moves, moves.empty());
    if (move == kNoMove) break;
    moves.push_back(move);
    ApplyMove(board, move);
  }
  return moves;
}

TEST(Levels, ASeededGameIsPlayedTheSameAgain) {
  const std::vector<Move> first = LevelGame(2, 5, 11);
  ASSERT_GT(first.size(), 20u);
  EXPECT_EQ(LevelGame(2, 5, 11), first);
  // Another seed, another game: the levels' chance comes from the seed.
  EXPECT_NE(LevelGame(2, 5, 12), first);
}

// Two men ahead, in the full engine's eyes.
constexpr int kStillWon = 200;

TEST(Levels, KeepAWonPositionWonAtEveryLevel) {
  // Far ahead, with men and kings that can still be given away.
  const char* const won[] = {
      "B:W32,28:BK1,K5,K9,14,15,18.",
      "W:WK14,K18,K22,23,27:B5,1.",
      "B:W30,31,26:BK10,K15,11,12,19,20,21.",
      "W:W21,22,23,24,25,26,27:B1,2,6.",
  };
  for (const char* fen : won) {
    Board board;
    ASSERT_TRUE(ReadFen(fen, board)) << fen;
    for (const Level& level : Ladder()) {
      for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const Move move = LevelMove(level.number, seed, board, {}, true);
        ASSERT_NE(move, kNoMove);
        // The full engine's verdict on the position after the move, from the mover's side.
        SearchRequest check;
        check.start = board;
        check.moves = {move};
        check.limits.depth = 10;
        check.limits.seconds = kNoTimeLimit;
        check.limits.threads = 1;
        check.memory = SearchMemory::kForgetAll;
        check.book = false;
        const int after = -Service().Search(check).score;
        EXPECT_GE(after, kStillWon) << fen << " level " << level.number << " seed " << seed << " played "
                                             << PdnMoveText(move);
      }
    }
  }
}

}  // namespace
}  // namespace korvel
