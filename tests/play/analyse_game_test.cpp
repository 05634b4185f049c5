// The game analysis replays its record through a game session: every move is analysed, a plain
// king move like any other, and a damaged record up to its last legal move.
#include "play/analyse_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "game_records/pdn_reader.h"

namespace korvel {
namespace {

// A search that plays the first legal move and scores every position by its ply.
PositionSearch FirstMoveSearch(std::vector<Board>& searched) {
  return [&searched](const Board&, std::span<const Move> moves, const Board& position, PlyRecord& result) {
    MoveList list;
    GenerateMoves(position, list);
    searched.push_back(position);
    result = PlyRecord{list.moves[0], 1, static_cast<int>(moves.size()), 3, 3};
    return true;
  };
}

TEST(AnalyseGame, AnalysesEveryMovePlainKingMovesIncluded) {
  struct Case {
    const char* game;
    int moves;
  };
  const Case cases[] = {
      {"[FEN \"B:W30,31:BK14,1.\"]\n1. 14-9 31-27 2. 9-14 27-24 3. 1-5 *", 5},
      {"[FEN \"W:WK18:BK3,K5.\"]\n1... 18-22 2. 3-7 22-18 3. 7-3 18-22 *", 5},
      {"1. 11-15 23-19 2. 8-11 22-17 *", 4},
  };
  for (const Case& c : cases) {
    auto game = std::make_unique<GameRecord>();
    ASSERT_TRUE(ReadPdnGame(*game, c.game, nullptr)) << c.game;
    ASSERT_EQ(game->currentPly, c.moves) << c.game;
    game->currentPly = 1;  // the analysis takes every recorded move, wherever the game is shown
    std::vector<Board> searched;
    std::vector<AnnotatedMove> moves;
    ASSERT_EQ(AnnotateGameWith(*game, 100, FirstMoveSearch(searched), nullptr, nullptr, moves),
              AnnotationOutcome::kDone);
    ASSERT_EQ(moves.size(), static_cast<std::size_t>(c.moves)) << c.game;
    ASSERT_EQ(searched.size(), static_cast<std::size_t>(c.moves + 1)) << c.game;
    for (int i = 0; i < c.moves; ++i) {
      EXPECT_EQ(moves[i].played, game->moves[i]) << c.game << " move " << i + 1;
      EXPECT_EQ(moves[i].playedEval, i + 1) << c.game << " move " << i + 1;  // the position after it
    }
  }
}

TEST(AnalyseGame, AnalysesADamagedRecordUpToItsLastLegalMove) {
  auto game = std::make_unique<GameRecord>();
  ASSERT_TRUE(ReadPdnGame(*game, "1. 11-15 23-19 2. 8-11 22-17 *", nullptr));
  game->moves[2] = game->moves[1];  // White's move where Black is to move
  std::vector<Board> searched;
  std::vector<AnnotatedMove> moves;
  ASSERT_EQ(AnnotateGameWith(*game, 100, FirstMoveSearch(searched), nullptr, nullptr, moves),
            AnnotationOutcome::kDone);
  EXPECT_EQ(moves.size(), 2u);
  EXPECT_EQ(searched.size(), 3u);
}

}  // namespace
}  // namespace korvel
