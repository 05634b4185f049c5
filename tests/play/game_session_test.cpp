// The game session: the rules' verdict with the repetition count kept along the record, stepping
// back and forth, a multiple jump entered square by square, resignation, and loading records.
#include "play/game_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/squares.h"
#include "game_records/pdn_reader.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;

int Bit(int square) { return BitOfSquare(square); }

// How often the position after `ply` moves has stood since ply `from`, counted the slow way: by
// playing the record again from its start.
int CountedByReplay(const GameRecord& record, int ply, int from) {
  std::vector<Board> positions(1, record.startPosition);
  for (int i = 0; i < ply; ++i) {
    Board next = positions.back();
    ApplyMove(next, record.moves[i]);
    positions.push_back(next);
  }
  int seen = 0;
  for (int j = from; j <= ply; ++j) seen += positions[j].hashKey == positions[ply].hashKey ? 1 : 0;
  return seen;
}

Move RandomLegalMove(const Board& board, std::mt19937& random) {
  MoveList moves;
  GenerateMoves(board, moves);
  if (moves.count == 0) return kNoMove;
  return moves.moves[random() % static_cast<unsigned>(moves.count)];
}

// Kings walking at random repeat positions often; the men among them make the irreversible moves
// after which nothing before can come round again.
TEST(GameSession, CountsRepetitionsAlongTheRecordAsAReplayWould) {
  const char* const starts[] = {"B:WK29,K31:BK1,K3.", "W:WK18,K27,30:BK5,K9,2.", "B:WK32:BK1."};
  int mostSeen = 0;
  for (const char* fen : starts) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::string(fen) + " seed " + std::to_string(seed));
      std::mt19937 random(seed);
      GameSession session(SessionRules{GameEndRules{0, 0, 0}, {}});  // nothing ends these games
      session.NewGame(FromFen(fen));
      const int judgedFrom = seed == 4 ? 7 : 0;
      for (int step = 0; step < 300; ++step) {
        if (step == judgedFrom && judgedFrom > 0) session.JudgeFrom(session.Ply());
        // Now and then step back a few plies and play on from there: the moves after go.
        if (step % 37 == 36 && session.Ply() > judgedFrom + 6) session.GoToPly(session.Ply() - 5);
        const Move move = RandomLegalMove(session.Position(), random);
        if (move == kNoMove) break;
        ASSERT_EQ(session.Play(move), PlayResult::kPlayed);
        ASSERT_EQ(session.RecordedMoves(), session.Ply());
        const int countedFrom = step >= judgedFrom ? judgedFrom : 0;
        ASSERT_EQ(session.TimesSeen(), CountedByReplay(session.Record(), session.Ply(), countedFrom))
            << "ply " << session.Ply();
        mostSeen = std::max(mostSeen, session.TimesSeen());
      }
      // Stepping through the game shows every ply with the count it had when it was played.
      for (int ply = session.RecordedMoves(); ply >= judgedFrom; ply -= 3) {
        session.GoToPly(ply);
        ASSERT_EQ(session.TimesSeen(), CountedByReplay(session.Record(), ply, judgedFrom)) << "ply " << ply;
      }
    }
  }
  EXPECT_GE(mostSeen, 4);  // the walks did repeat positions, often
}

TEST(GameSession, JudgesTheShownPositionByItsRules) {
  // Two kings walking to and fro: the start comes round every fourth ply.
  const std::vector<std::vector<int>> walk = {{10, 15}, {27, 23}, {15, 10}, {23, 27}};
  auto playWalk = [&](GameSession& session, int plies) {
    for (int i = 0; i < plies; ++i) {
      GameRecord scratch;
      Board board = session.Position();
      StartGameFrom(scratch, board);
      ASSERT_TRUE(MatchPdnMove(scratch, walk[session.Ply() % 4], board));
      ASSERT_EQ(session.Play(scratch.moves[0]), PlayResult::kPlayed) << i;
    }
  };
  const Board kings = FromFen("B:WK27:BK10.");

  GameSession window;
  window.NewGame(kings);
  playWalk(window, 7);
  EXPECT_FALSE(window.End().Over());
  EXPECT_EQ(window.TimesSeen(), 2);
  playWalk(window, 1);
  EXPECT_EQ(window.End().reason, GameEndReason::kRepetition);
  EXPECT_EQ(window.Record().result, GameResult::kDraw);  // the record carries the game's end
  // A step back shows a position that has stood only twice; forward again, the draw.
  window.GoToPly(7);
  EXPECT_FALSE(window.End().Over());
  EXPECT_EQ(window.RecordedMoves(), 8);
  window.GoToPly(100);
  EXPECT_EQ(window.Ply(), 8);
  EXPECT_EQ(window.End().reason, GameEndReason::kRepetition);

  // With repetitions counted only from ply 4, the start's first two times do not count.
  GameSession opening(SessionRules{GameEndRules{3, 80, 0}, {}});
  opening.NewGame(kings);
  playWalk(opening, 4);
  opening.JudgeFrom(4);
  playWalk(opening, 4);
  EXPECT_EQ(opening.TimesSeen(), 2);
  EXPECT_FALSE(opening.End().Over());

  // The ply limit counts every ply from the start; the database is asked before the others.
  GameSession limited(SessionRules{GameEndRules{0, 0, 6}, {}});
  limited.NewGame(kings);
  playWalk(limited, 5);
  EXPECT_FALSE(limited.End().Over());
  playWalk(limited, 1);
  EXPECT_EQ(limited.End().reason, GameEndReason::kPlyLimit);
  int asked = 0;
  GameSession database(SessionRules{GameEndRules{3, 80, 0}, [&asked](const Board& board) {
                                      ++asked;
                                      return board.sideToMove == kWhite ? std::optional<GameResult>(GameResult::kBlackWins)
                                                                        : std::nullopt;
                                    }});
  database.NewGame(kings);
  EXPECT_FALSE(database.End().Over());
  playWalk(database, 1);
  EXPECT_EQ(database.End().reason, GameEndReason::kDatabase);
  EXPECT_EQ(database.End().result, GameResult::kBlackWins);
  EXPECT_EQ(asked, 2);  // each position judged once, however often its verdict is asked for

  // No move: the side to move has lost.
  GameSession stuck;
  stuck.NewGame(FromFen("W:W29:B25,22."));
  EXPECT_EQ(stuck.End().reason, GameEndReason::kNoMove);
  EXPECT_EQ(stuck.End().result, GameResult::kBlackWins);
}

// The move named by its squares in the session's shown position.
Move Named(const GameSession& session, std::vector<int> squares) {
  GameRecord scratch;
  Board board = session.Position();
  StartGameFrom(scratch, board);
  EXPECT_TRUE(MatchPdnMove(scratch, squares, board)) << squares[0] << "-" << squares[1];
  return scratch.moves[0];
}

TEST(GameSession, QuietPliesCountFromTheLastManMoveAndFromWhereJudgingBegan) {
  // Two kings walk to and fro, far apart; Black's man on 9 moves once, at ply 10.
  const std::vector<std::vector<int>> blackWalk = {{1, 6}, {6, 1}}, whiteWalk = {{32, 28}, {28, 32}};
  const Board start = FromFen("B:WK32:BK1,9.");
  for (const int judgedFrom : {0, 4, 20}) {
    SCOPED_TRACE("judged from ply " + std::to_string(judgedFrom));
    GameSession session(SessionRules{GameEndRules{0, 80, 0}, {}});
    session.NewGame(start);
    int quiet = 0, blackSteps = 0, whiteSteps = 0;
    for (int ply = 0; ply < 200; ++ply) {
      if (ply == judgedFrom) session.JudgeFrom(ply);
      const bool ends = quiet >= 80;
      ASSERT_EQ(session.End().reason, ends ? GameEndReason::kQuietPlies : GameEndReason::kNone) << "ply " << ply;
      if (ends) break;
      const bool manMove = ply == 10;
      const std::vector<int> squares = manMove          ? std::vector<int>{9, 13}
                                       : ply % 2 == 0 ? blackWalk[blackSteps++ % 2]
                                                      : whiteWalk[whiteSteps++ % 2];
      ASSERT_EQ(session.Play(Named(session, squares)), PlayResult::kPlayed);
      quiet = manMove ? 0 : quiet + 1;
      if (ply + 1 == judgedFrom) quiet = 0;  // nothing before counts
      ASSERT_LT(session.Ply(), 120);
    }
    EXPECT_EQ(session.Ply(), std::max(judgedFrom, 11) + 80);
  }
}

TEST(GameSession, EntersAMultipleJumpSquareBySquare) {
  // Black's man on 1 jumps 6 to 10, then either 15 to 19 or 14 to 17.
  GameSession session;
  const Board start = FromFen("B:W6,14,15,32:B1.");
  session.NewGame(start);
  EXPECT_EQ(session.NextLandings(Bit(1)), std::vector<int>{Bit(10)});
  EXPECT_EQ(session.EnterStep(Bit(1), Bit(5)), StepResult::kRefused);
  EXPECT_EQ(session.EnterStep(Bit(1), Bit(10)), StepResult::kStep);
  EXPECT_TRUE(session.RouteInProgress());
  EXPECT_EQ(PieceCodeAt(session.Position(), Bit(10)), kBlackMan);  // the piece stands on its landing
  EXPECT_EQ(session.Ply(), 0);
  std::vector<int> next = session.NextLandings(Bit(10));
  std::sort(next.begin(), next.end());
  std::vector<int> expected = {Bit(17), Bit(19)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(next, expected);
  EXPECT_TRUE(session.NextLandings(Bit(1)).empty());                   // only the jumping piece goes on
  EXPECT_EQ(session.EnterStep(Bit(1), Bit(10)), StepResult::kRefused);  // nor starts again
  EXPECT_EQ(session.Play(session.Record().moves[0]), PlayResult::kNotLegal);
  // Taken back, the position is as it was; entered again and finished, the whole move is played.
  session.CancelRoute();
  EXPECT_EQ(session.Position(), start);
  ASSERT_EQ(session.EnterStep(Bit(1), Bit(10)), StepResult::kStep);
  PlayResult played = PlayResult::kNotLegal;
  EXPECT_EQ(session.EnterStep(Bit(10), Bit(19), &played), StepResult::kComplete);
  EXPECT_EQ(played, PlayResult::kPlayed);
  EXPECT_FALSE(session.RouteInProgress());
  ASSERT_EQ(session.Ply(), 1);
  Board after = start;
  GameRecord scratch;
  StartGameFrom(scratch, after);
  ASSERT_TRUE(MatchPdnMove(scratch, std::vector<int>{1, 10, 19}, after));
  EXPECT_EQ(session.Record().moves[0], scratch.moves[0]);
  EXPECT_EQ(session.Position(), after);
  EXPECT_EQ(session.SideToMove(), kWhite);
  // A plain move is whole with its one landing.
  EXPECT_EQ(session.EnterStep(Bit(32), Bit(27)), StepResult::kComplete);
  EXPECT_EQ(session.Ply(), 2);
}

TEST(GameSession, AResignationEndsTheGameWhereItIsShown) {
  GameSession session;
  Board start;
  SetStartPosition(start);
  session.NewGame(start);
  for (const std::vector<int>& squares : std::vector<std::vector<int>>{{11, 15}, {23, 19}, {8, 11}, {22, 17}}) {
    GameRecord scratch;
    Board board = session.Position();
    StartGameFrom(scratch, board);
    ASSERT_TRUE(MatchPdnMove(scratch, squares, board));
    ASSERT_EQ(session.Play(scratch.moves[0]), PlayResult::kPlayed);
  }
  session.GoToPly(2);
  session.Resign(kBlack);
  EXPECT_EQ(session.RecordedMoves(), 2);  // the moves after the shown position go
  EXPECT_EQ(session.ResignedSide(), kBlack);
  EXPECT_EQ(session.Record().result, GameResult::kWhiteWins);
  EXPECT_TRUE(session.Finished());
  EXPECT_FALSE(session.End().Over());  // not by the rules
  MoveList moves;
  GenerateMoves(session.Position(), moves);
  EXPECT_EQ(session.Play(moves.moves[0]), PlayResult::kResigned);
  EXPECT_EQ(session.EnterStep(MoveFrom(moves.moves[0]), MoveTo(moves.moves[0])), StepResult::kRefused);
  EXPECT_TRUE(session.NextLandings(MoveFrom(moves.moves[0])).empty());
  // Stepped back, the game goes on from there, and a move there ends the resignation for good.
  session.GoToPly(1);
  EXPECT_EQ(session.ResignedSide(), -1);
  GenerateMoves(session.Position(), moves);
  EXPECT_EQ(session.Play(moves.moves[0]), PlayResult::kPlayed);
  EXPECT_FALSE(session.Record().result.has_value());
  EXPECT_EQ(session.ResignedSide(), -1);
}

TEST(GameSession, LoadsARecordUpToItsLastLegalMoveAndRefusesAMoveBeyondItsEnd) {
  auto record = std::make_unique<GameRecord>();
  ASSERT_TRUE(ReadPdnGame(*record, "1. 11-15 23-19 2. 8-11 22-17 *", nullptr));
  record->currentPly = 2;
  GameSession session;
  EXPECT_TRUE(session.Load(*record));
  EXPECT_EQ(session.Ply(), 2);
  EXPECT_EQ(session.RecordedMoves(), 4);
  EXPECT_EQ(session.Position(), session.PositionAt(2));
  EXPECT_EQ(session.MovesToShown().size(), 2u);

  // A damaged record: its third move is no move of its position.
  record->moves[2] = record->moves[0];
  record->currentPly = 4;
  EXPECT_FALSE(session.Load(*record));
  EXPECT_EQ(session.RecordedMoves(), 2);
  EXPECT_EQ(session.Ply(), 2);
  EXPECT_EQ(session.Record().moves[2], kNoMove);

  // Two kings walking fill the record; the move after the last one it holds is refused.
  const std::vector<std::vector<int>> walk = {{10, 15}, {27, 23}, {15, 10}, {23, 27}};
  Board board = FromFen("B:WK27:BK10.");
  StartGameFrom(*record, board);
  for (int i = 0; i < kMaxGameMoves; ++i) ASSERT_TRUE(MatchPdnMove(*record, walk[i % 4], board));
  ASSERT_TRUE(session.Load(*record));
  EXPECT_TRUE(session.RecordFull());
  MoveList moves;
  GenerateMoves(session.Position(), moves);
  EXPECT_EQ(session.Play(moves.moves[0]), PlayResult::kRecordFull);
  EXPECT_EQ(session.Ply(), kMaxGameMoves);
  session.GoToPly(kMaxGameMoves - 1);
  EXPECT_FALSE(session.RecordFull());
}

}  // namespace
}  // namespace korvel
