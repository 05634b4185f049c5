#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/game_record.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_reader.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;
using testing::TempFolder;

std::vector<std::string> RunProtocol(const std::string& input) {
  TempFolder folder;
  std::ofstream(folder.path() / "in.txt") << input;
  const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " engine --hash 8 < in.txt");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::string> lines;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// True when `text` names a legal move of the position after `moves` from `fen`.
bool LegalAfter(const std::string& fen, const std::vector<std::vector<int>>& moves, const std::string& text) {
  GameRecord record{};
  Board board{};
  ReadFen(fen, board);
  record.startPosition = board;
  record.currentPly = 0;
  for (const auto& squares : moves)
    if (!MatchPdnMove(record, squares, board)) return false;
  MoveList list;
  GenerateMoves(board, list);
  for (int i = 0; i < list.count; ++i)
    if (PdnMoveText(list.moves[i]) == text) return true;
  return false;
}

TEST(EngineProtocol, AnswersEveryGoWithALegalMove) {
  const std::string start = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
  const auto lines = RunProtocol("go depth 4 " + start + "\n" +
                                 "newgame\n" +
                                 "go 0.1 " + start + " 11-15 23-19 8-11 22-17\n" +
                                 "go depth 3 B:W14:B9,1.\n" +
                                 "quit\n" + "go depth 2 " + start + "\n");
  ASSERT_EQ(lines.size(), 3u);
  const std::regex answer(R"(bestmove (\S+) score -?\d+ depth \d+ nodes \d+)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, answer)) << lines[0];
  EXPECT_TRUE(LegalAfter(start, {}, match[1]));
  ASSERT_TRUE(std::regex_match(lines[1], match, answer)) << lines[1];
  EXPECT_TRUE(LegalAfter(start, {{11, 15}, {23, 19}, {8, 11}, {22, 17}}, match[1])) << lines[1];
  EXPECT_EQ(lines[2].rfind("bestmove 9x18 ", 0), 0u) << lines[2];
}

TEST(EngineProtocol, WritesEveryLandingSquareOfAMultipleJump) {
  const auto lines = RunProtocol("go depth 2 B:W6,15,24:B1.\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("bestmove 1x10x19x28 ", 0), 0u) << lines[0];
}

TEST(EngineProtocol, RejectsBadLinesAndGoesOn) {
  const std::string start = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
  const auto lines = RunProtocol(std::string("hello\n") + "go\n" + "go depth 99 " + start + "\n" +
                                 "go -1 " + start + "\n" + "go depth 2 nonsense\n" +
                                 "go depth 2 " + start + " 11-16 11-15\n" + "go depth 2 " + start + " 9x\n" +
                                 std::string("\x01\xff garbage \x7f\n") + "go depth 2 W:W21:B1.\n" +
                                 "go depth 2 W:W1:B5.\n");
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lines[i].rfind("error ", 0), 0u) << i << ": " << lines[i];
  EXPECT_EQ(lines[8].rfind("bestmove 21-17 ", 0), 0u) << lines[8];
  EXPECT_EQ(lines[9], "bestmove none");
}

}  // namespace
}  // namespace korvel
