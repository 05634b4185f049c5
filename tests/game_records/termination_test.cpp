// How a game ended, in its Termination tag: read, written with its result, cut with it.
#include <gtest/gtest.h>

#include <memory>

#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "game_records/termination.h"
#include "game_records/transcript.h"

namespace korvel {
namespace {

TEST(Termination, PlayersEndsAreReadFromOurWordsAndOtherProgramsAlike) {
  const struct {
    const char* text;
    PlayersEnd end;
  } cases[] = {
      {"resignation", PlayersEnd::kResignation}, {"White resigns", PlayersEnd::kResignation},
      {"Red Resigned", PlayersEnd::kResignation}, {"draw by agreement", PlayersEnd::kAgreement},
      {"agreed draw", PlayersEnd::kAgreement},   {"time forfeit", PlayersEnd::kTime},
      {"Black lost on time", PlayersEnd::kTime}, {"flag fell", PlayersEnd::kTime},
      // The rules' ends and other words are no players' end, also where "time" appears.
      {"threefold repetition", PlayersEnd::kNone}, {"the same position for the third time", PlayersEnd::kNone},
      {"no legal moves", PlayersEnd::kNone},     {"normal", PlayersEnd::kNone},
      {"", PlayersEnd::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayersEndOf(c.text), c.end) << c.text;
  for (const PlayersEnd end : {PlayersEnd::kResignation, PlayersEnd::kAgreement, PlayersEnd::kTime})
    EXPECT_EQ(PlayersEndOf(PlayersEndText(end)), end) << PlayersEndText(end);
  EXPECT_STREQ(PlayersEndText(PlayersEnd::kNone), "");
  EXPECT_EQ(RulesEndText(GameEnd{GameEndReason::kRepetition, GameResult::kDraw}), "threefold repetition");
  EXPECT_EQ(RulesEndText(GameEnd{GameEndReason::kNoMove, GameResult::kWhiteWins}), "no legal moves");
  EXPECT_EQ(RulesEndText(GameEnd{}), "");
}

TEST(Termination, ReadWithTheGameWrittenAfterItsResultAndCutWithIt) {
  auto record = std::make_unique<GameRecord>();
  ASSERT_TRUE(ReadPdnGame(*record,
                          "[Event \"e\"]\n[GameType \"21\"]\n[Result \"0-1\"]\n[Termination \"resignation\"]\n"
                          "1. 11-15 23-19 0-1",
                          nullptr));
  EXPECT_EQ(record->tags.termination, "resignation");
  EXPECT_EQ(record->tags.gameType, "21");
  EXPECT_EQ(record->result, GameResult::kWhiteWins);
  EXPECT_EQ(WriteTranscript(*record),
            "[Event \"e\"]\r\n[GameType \"21\"]\r\n[Result \"0-1\"]\r\n[Termination \"resignation\"]\r\n"
            "1. 11-15 23-19 0-1");
  // Stepped back, the transcript leaves the game open and says nothing of how it ended.
  record->currentPly = 1;
  EXPECT_EQ(WriteTranscript(*record), "[Event \"e\"]\r\n[GameType \"21\"]\r\n[Result \"*\"]\r\n1. 11-15 *");
  // A move there is another game: the result and its reason go.
  AppendMove(*record, record->moves[1]);
  EXPECT_FALSE(record->result.has_value());
  EXPECT_TRUE(record->tags.termination.empty());
  // The list of a file's games sees the tag too.
  EXPECT_EQ(ReadGameTags("[Termination \"draw by agreement\"] 1. 11-15 1/2-1/2").termination, "draw by agreement");
}

}  // namespace
}  // namespace korvel
