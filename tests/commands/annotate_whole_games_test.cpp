// korvel-tool annotate keeps every game whole: every move of every game is analysed and written
// (king moves included), what a player wrote into a game (comments, tags) comes out again, and
// input it cannot take whole (a FEN tag that is no position, NUL bytes, the output named as the
// input, two limits at once) is refused with a message rather than read as something else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "support/process.h"
#include "written_games.h"

namespace korvel {
namespace {

using testing::ReadWholeFile;
using testing::ReadWrittenGames;
using testing::RunIn;
using testing::TempFolder;

std::string Tool(const TempFolder& folder) {
  return "XDG_DATA_HOME='" + folder.path().string() + "' " + std::string(KORVEL_TOOL);
}

int MovesOf(const GameRecord& record) {
  int count = 0;
  while (count < kMaxGameMoves && record.moves[count] != kNoMove) ++count;
  return count;
}

void Write(const TempFolder& folder, const std::string& name, const std::string& text) {
  std::ofstream(folder.path() / name, std::ios::binary) << text;
}

// A king's plain move is a move like any other: the game after it is analysed too.
TEST(AnnotateWholeGames, AnalysesEveryMoveOfAGameWithKingMoves) {
  TempFolder folder;
  Write(folder, "k.pdn", "[FEN \"B:W30,31:BK14,1.\"]\n1. 14-9 31-27 2. 9-14 27-24 3. 1-5 *\n");
  const auto run = RunIn(folder.path(), Tool(folder) + " annotate k.pdn out.pdn --depth 3");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("game 1: 5 moves"), std::string::npos) << run.output;
  const auto games = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_EQ(games.size(), 1u);
  ASSERT_TRUE(games[0].legal) << games[0].text;
  EXPECT_EQ(MovesOf(*games[0].record), 5) << games[0].text;
  for (int i = 0; i < 5; ++i) EXPECT_NE(games[0].record->moveEvals[i], kNoEval) << "move " << i + 1;
}

// Every game of a small self-play run goes through the annotator with all its moves, each with
// an evaluation, and the annotator's file reads back as the same games.
TEST(AnnotateWholeGames, EverySelfPlayGameComesOutWithEveryMove) {
  TempFolder folder;
  const auto played = RunIn(folder.path(), "XDG_DATA_HOME='" + folder.path().string() + "' " +
                                               std::string(KORVEL_BIN) +
                                               " selfplay games.pdn --games 6 --depth 3 --seed 5");
  ASSERT_EQ(played.exitCode, 0) << played.output;
  const auto annotated = RunIn(folder.path(), Tool(folder) + " annotate games.pdn out.pdn --depth 1");
  ASSERT_EQ(annotated.exitCode, 0) << annotated.output;
  EXPECT_NE(annotated.output.find("annotated 6 games into out.pdn"), std::string::npos) << annotated.output;

  const auto input = ReadWrittenGames(folder.path() / "games.pdn");
  const auto output = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_EQ(input.size(), 6u);
  ASSERT_EQ(output.size(), input.size());
  int kingMoves = 0;
  for (std::size_t g = 0; g < input.size(); ++g) {
    SCOPED_TRACE("game " + std::to_string(g + 1));
    ASSERT_TRUE(output[g].legal);
    const GameRecord& in = *input[g].record;
    const GameRecord& out = *output[g].record;
    const int moves = MovesOf(in);
    ASSERT_GT(moves, 0);
    ASSERT_EQ(MovesOf(out), moves);
    EXPECT_EQ(out.startPosition, in.startPosition);
    Board board = in.startPosition;
    for (int i = 0; i < moves; ++i) {
      ASSERT_EQ(out.moves[i], in.moves[i]) << "move " << i + 1;
      EXPECT_NE(out.moveEvals[i], kNoEval) << "move " << i + 1;
      kingMoves += (board.kings >> MoveFrom(in.moves[i]) & 1) != 0 && !IsCapture(in.moves[i]) ? 1 : 0;
      ApplyMove(board, in.moves[i]);
    }
    EXPECT_EQ(output[g].tags.at("Result"), input[g].tags.at("Result"));
    EXPECT_EQ(output[g].tags.at("Round"), input[g].tags.at("Round"));
  }
  EXPECT_GT(kingMoves, 0);  // the run's games do hold the moves the annotator used to stop at
}

// A game the annotator cannot take as it stands is refused with the reason the window gives for
// the same game, and nothing is written.
TEST(AnnotateWholeGames, RefusesAGameWhoseFenTagIsNoPosition) {
  TempFolder folder;
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"[FEN \"nonsense\"]\n1. 11-15 *\n",
       "annotate: in.pdn, game 1, line 1: the FEN tag holds no possible position (it doesn't begin with the side "
       "to move (\"B:\" or \"W:\"))"},
      {"[FEN \"B:W21,21:B1.\"]\n1. 1-5 *\n",
       "annotate: in.pdn, game 1, line 1: the FEN tag holds no possible position (square 21 is named twice)"},
      {"1. 11-15 23-19 *\n\n[Event \"two\"]\n[FEN \"W:W21:B1,1.\"]\n1. 21-17 *\n",
       "annotate: in.pdn, game 2, line 4: the FEN tag holds no possible position (square 1 is named twice)"},
  };
  for (const Case& c : cases) {
    Write(folder, "in.pdn", c.text);
    const auto run = RunIn(folder.path(), Tool(folder) + " annotate in.pdn out.pdn --depth 2");
    EXPECT_EQ(run.exitCode, 1) << c.text;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.text << "\n" << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pdn")) << c.text;
  }
}

// Games cut by a NUL byte are skipped and counted as the other tools count them; a file in which
// nothing is left that is a PDN game says so.
TEST(AnnotateWholeGames, SkipsGamesWithNulBytesAndRefusesAFileWithNoGame) {
  TempFolder folder;
  const std::string good = "[Event \"good\"]\n1. 11-15 23-19 *\n\n";
  const std::string damaged = std::string("[Event \"damaged\"]\n1. 11-15 ") + '\0' + "23-19 *\n\n";
  Write(folder, "mixed.pdn", good + damaged + damaged + good);
  auto run = RunIn(folder.path(), Tool(folder) + " annotate mixed.pdn out.pdn --depth 1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("annotate: mixed.pdn: 0 skipped (illegal move), 2 skipped (NUL byte)"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("annotated 2 games into out.pdn"), std::string::npos) << run.output;
  const auto games = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_EQ(games.size(), 2u);
  for (const auto& game : games) EXPECT_EQ(game.tags.at("Event"), "good");

  // Random bytes: every piece either holds a NUL byte or is no game at all.
  std::string noise;
  std::uint32_t state = 12345;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1664525u + 1013904223u;
    noise += static_cast<char>(state >> 24);
  }
  Write(folder, "noise.bin", noise);
  run = RunIn(folder.path(), Tool(folder) + " annotate noise.bin noise.pdn --depth 1");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("annotate: noise.bin holds no PDN game"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("skipped (NUL byte)"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "noise.pdn"));
}

TEST(AnnotateWholeGames, RefusesTheInputAsItsOutputAndTwoLimitsAtOnce) {
  TempFolder folder;
  const std::string game = "[Event \"mine\"]\n1. 11-15 {forced} 23-19 *\n";
  Write(folder, "kk.pdn", game);
  std::filesystem::create_directory(folder.path() / "sub");
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"kk.pdn kk.pdn --depth 2", "annotate: the output file kk.pdn is also the input file"},
      {"kk.pdn sub/../kk.pdn --depth 2", "annotate: the output file sub/../kk.pdn is also the input file"},
      {"kk.pdn out.pdn --depth 2 --time 1", "annotate: give either --time or --depth, not both"},
      {"kk.pdn out.pdn --time 1 --depth 2", "annotate: give either --time or --depth, not both"},
  };
  for (const Case& c : cases) {
    const auto run = RunIn(folder.path(), Tool(folder) + " annotate " + c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    EXPECT_EQ(ReadWholeFile(folder.path() / "kk.pdn"), game) << c.arguments;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pdn")) << c.arguments;
  }
}

// What a player wrote stays: every tag but the ones the annotator writes itself, the game's own
// comment, and each move's comments after the annotator's; an evaluation comment from an earlier
// run is replaced, not kept beside the new one.
TEST(AnnotateWholeGames, KeepsThePlayersCommentsAndTags) {
  TempFolder folder;
  Write(folder, "club.pdn",
        "[Event \"Club\"]\n[Site \"Leeds\"]\n{A quiet game}\n[Round \"3\"]\n[Black \"Alice\"]\n"
        "[White \"Bob\"]\n[Annotator \"someone else\"]\n[Result \"1-0\"]\n"
        "1. 11-15 {Alice's favourite} 23-19 {forced} {eval 99, depth 4/4} 2. 8-11 1-0\n");
  const auto run = RunIn(folder.path(), Tool(folder) + " annotate club.pdn out.pdn --depth 2");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string out = ReadWholeFile(folder.path() / "out.pdn");
  EXPECT_NE(out.find("[Event \"Club\"]\n[Site \"Leeds\"]\n[Round \"3\"]\n[Black \"Alice\"]\n[White \"Bob\"]\n"
                     "[Result \"1-0\"]\n[Annotator \"Korvel Checkers 2.4 avx2, depth 2\"]\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("someone else"), std::string::npos) << out;
  EXPECT_NE(out.find("\n{A quiet game}\n1. 11-15 {eval "), std::string::npos) << out;
  EXPECT_NE(out.find("} {Alice's favourite}"), std::string::npos) << out;
  EXPECT_NE(out.find("} {forced}"), std::string::npos) << out;
  EXPECT_EQ(out.find("eval 99"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("} 1-0\n")) << out;
  const auto games = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_EQ(games.size(), 1u);
  ASSERT_EQ(MovesOf(*games[0].record), 3);
  // The reader takes the annotator's evaluation back, not a word of the player's comment.
  const std::string& first = games[0].record->moveComments.at(0);
  EXPECT_TRUE(first.starts_with("eval ")) << first;
}

}  // namespace
}  // namespace korvel
