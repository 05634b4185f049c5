// Games that the players end: a draw agreed, and a resignation or a flag read back from a saved
// game, which leaves the game over at its last move just as it was when it ended.
#include <gtest/gtest.h>

#include <memory>

#include "board/movegen.h"
#include "game_records/pdn_reader.h"
#include "play/game_session.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

std::unique_ptr<GameRecord> Read(const char* text) {
  auto record = std::make_unique<GameRecord>();
  EXPECT_TRUE(ReadPdnGame(*record, text, nullptr)) << text;
  return record;
}

Move AnyMove(const GameSession& session) {
  MoveList moves;
  GenerateMoves(session.Position(), moves);
  return moves.count > 0 ? moves.moves[0] : kNoMove;
}

TEST(PlayersEnd, AnAgreedDrawEndsTheGameAtTheShownPositionWithItsReason) {
  GameSession session;
  ASSERT_TRUE(session.Load(*Read("1. 11-15 23-19 2. 8-11 22-17 *")));
  session.GoToPly(3);
  session.AgreeDraw();
  EXPECT_EQ(session.RecordedMoves(), 3);  // the moves after the shown position go
  EXPECT_EQ(session.Record().result, GameResult::kDraw);
  EXPECT_EQ(session.Record().tags.termination, "draw by agreement");
  EXPECT_EQ(session.EndedBy(), PlayersEnd::kAgreement);
  EXPECT_EQ(session.ResignedSide(), -1);
  EXPECT_TRUE(session.Finished());
  EXPECT_FALSE(session.End().Over());  // not by the rules
  const Move move = AnyMove(session);
  EXPECT_EQ(session.Play(move), PlayResult::kEnded);
  PlayResult played = PlayResult::kPlayed;
  EXPECT_EQ(session.EnterStep(MoveFrom(move), MoveTo(move), &played), StepResult::kRefused);
  EXPECT_EQ(played, PlayResult::kEnded);
  // Stepped back, the game goes on, and a move there ends the agreement for good.
  session.GoToPly(2);
  EXPECT_EQ(session.EndedBy(), PlayersEnd::kNone);
  EXPECT_EQ(session.Play(AnyMove(session)), PlayResult::kPlayed);
  EXPECT_FALSE(session.Record().result.has_value());
  EXPECT_TRUE(session.Record().tags.termination.empty());
}

TEST(PlayersEnd, ASavedEndIsReadBackAsTheEndOfTheLoadedGame) {
  const struct {
    const char* text;
    PlayersEnd end;
    int resigned, flagged;
  } cases[] = {
      {"[Result \"0-1\"][Termination \"resignation\"] 1. 11-15 23-19 0-1", PlayersEnd::kResignation, kBlack, -1},
      {"[Result \"1-0\"][Termination \"White resigns\"] 1. 11-15 23-19 1-0", PlayersEnd::kResignation, kWhite, -1},
      {"[Result \"1/2-1/2\"][Termination \"draw by agreement\"] 1. 11-15 23-19 1/2-1/2", PlayersEnd::kAgreement,
       -1, -1},
      {"[Result \"1-0\"][Termination \"time forfeit\"] 1. 11-15 23-19 1-0", PlayersEnd::kTime, -1, kWhite},
      // A reason without a result ends nothing off the board.
      {"[Termination \"resignation\"] 1. 11-15 23-19 *", PlayersEnd::kNone, -1, -1},
      // A result that neither the last position nor the words explain (the rules' words at a
      // position they do not show): the game ended there as its record says.
      {"[Result \"1/2-1/2\"][Termination \"threefold repetition\"] 1. 11-15 23-19 1/2-1/2", PlayersEnd::kUnsaid,
       -1, -1},
      {"[Result \"0-1\"] 1. 11-15 23-19 0-1", PlayersEnd::kUnsaid, -1, -1},
  };
  for (const auto& c : cases) {
    GameSession session;
    EXPECT_TRUE(session.Load(*Read(c.text))) << c.text;
    EXPECT_EQ(session.EndedBy(), c.end) << c.text;
    EXPECT_EQ(session.ResignedSide(), c.resigned) << c.text;
    EXPECT_EQ(session.LostOnTimeSide(), c.flagged) << c.text;
    if (c.end != PlayersEnd::kNone) {
      EXPECT_TRUE(session.Finished()) << c.text;
      EXPECT_NE(session.Play(AnyMove(session)), PlayResult::kPlayed) << c.text;
    }
  }
}

TEST(PlayersEnd, AGameEndedByTheRulesCarriesWhy) {
  GameSession session;
  // White's last man is taken: no legal moves.
  session.NewGame(testing::FromFen("B:W18:B14."));
  ASSERT_EQ(session.Play(AnyMove(session)), PlayResult::kPlayed);
  EXPECT_EQ(session.Record().result, GameResult::kBlackWins);
  EXPECT_EQ(session.Record().tags.termination, "no legal moves");
  EXPECT_EQ(session.EndedBy(), PlayersEnd::kNone);
}

}  // namespace
}  // namespace korvel
