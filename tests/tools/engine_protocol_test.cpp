#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::vector<std::string> RunProtocol(const std::string& input, const std::string& options = "") {
  TempFolder folder;
  std::ofstream(folder.path() / "in.txt") << input;
  const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " engine --hash 8 " + options + " < in.txt");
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
  const auto lines = RunProtocol("go depth 4 " + start + "\n" + "newgame\n" + "go 0.1 " + start +
                                 " 11-15 23-19 8-11 22-17\n" + "go depth 3 B:W14:B9,1.\n" + "quit\n" +
                                 "go depth 2 " + start + "\n");
  ASSERT_EQ(lines.size(), 3u);
  const std::regex answer(R"(bestmove (\S+) score -?\d+ depth \d+ nodes \d+)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, answer)) << lines[0];
  EXPECT_TRUE(LegalAfter(start, {}, match[1]));
  ASSERT_TRUE(std::regex_match(lines[1], match, answer)) << lines[1];
  EXPECT_TRUE(LegalAfter(start, {{11, 15}, {23, 19}, {8, 11}, {22, 17}}, match[1])) << lines[1];
  EXPECT_EQ(lines[2].rfind("bestmove 9x18 ", 0), 0u) << lines[2];
}

TEST(EngineProtocol, PlaysOnAGameClockAndRefusesAClockItCannotRead) {
  const std::string start = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
  const auto lines = RunProtocol("go clock 0.5 0.5 0 " + start + "\n" + "go clock 1 0.4 0.1 movestogo 3 " + start +
                                 " 11-15 23-19\n" + "go clock 0.01 0 0 B:W14:B9,1.\n" + "go clock 0 1 0 " + start +
                                 "\n" + "go clock 1 -1 0 " + start + "\n" + "go clock 1 1 " + start + "\n" +
                                 "go clock 1 1 0 movestogo 0 " + start + "\n" + "go clock 1 1 x " + start + "\n");
  ASSERT_EQ(lines.size(), 8u);
  const std::regex answer(R"(bestmove (\S+) score -?\d+ depth \d+ nodes \d+)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, answer)) << lines[0];
  EXPECT_TRUE(LegalAfter(start, {}, match[1]));
  ASSERT_TRUE(std::regex_match(lines[1], match, answer)) << lines[1];
  EXPECT_TRUE(LegalAfter(start, {{11, 15}, {23, 19}}, match[1])) << lines[1];
  // A clock nearly run out still gets a searched move, the capture here.
  EXPECT_EQ(lines[2].rfind("bestmove 9x18 ", 0), 0u) << lines[2];
  for (int i = 3; i < 8; ++i) EXPECT_EQ(lines[i].rfind("error ", 0), 0u) << i << ": " << lines[i];
}

TEST(EngineProtocol, WritesEveryLandingSquareOfAMultipleJump) {
  const auto lines = RunProtocol("go depth 2 B:W6,15,24:B1.\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("bestmove 1x10x19x28 ", 0), 0u) << lines[0];
}

TEST(EngineProtocol, RejectsBadLinesAndGoesOn) {
  const std::string start = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
  const auto lines = RunProtocol(
      std::string("hello\n") + "go\n" + "go depth 99 " + start + "\n" + "go -1 " + start + "\n" +
      "go 1e-300 " + start + "\n" +  // a time that rounds to 0 as the search's limit
      "go depth 2 nonsense\n" + "go depth 2 " + start + " 11-16 11-15\n" + "go depth 2 " + start + " 9x\n" +
      std::string("\x01\xff garbage \x7f\n") + "go depth 2 W:W21:B1.\n" + "go depth 2 W:W5:B1.\n");
  ASSERT_EQ(lines.size(), 11u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(lines[i].rfind("error ", 0), 0u) << i << ": " << lines[i];
  EXPECT_EQ(lines[9].rfind("bestmove 21-17 ", 0), 0u) << lines[9];
  EXPECT_EQ(lines[10], "bestmove none");
}

const std::string kStart = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
const std::regex kAnswer(R"(bestmove (\S+) score -?\d+ depth \d+ nodes \d+)");

// A search of a million seconds ends when the input ends, or at a stop, with its best move so
// far; a stop with no search running has nothing to answer. (The time limit of the run only keeps
// a failing case from holding the tests up: it is no measure.)
TEST(EngineProtocol, EndOfInputAndStopEndTheRunningSearch) {
  const struct {
    std::string input;
    std::size_t answers;
  } cases[] = {
      {"go 1000000 " + kStart + "\n", 1},
      {"go depth 64 " + kStart + "\n", 1},
      {"go 1000000 " + kStart + "\nstop\ngo depth 2 " + kStart + "\nquit\n", 2},
      {"stop\ngo depth 2 " + kStart + "\nstop\nstop\nquit\n", 1},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    std::ofstream(folder.path() / "in.txt") << c.input;
    const auto result =
        RunIn(folder.path(), "timeout 600 " + std::string(KORVEL_TOOL) + " engine --hash 8 < in.txt");
    EXPECT_EQ(result.exitCode, 0) << c.input;
    std::istringstream lines(result.output);
    std::size_t answers = 0;
    for (std::string line; std::getline(lines, line); ++answers) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, kAnswer)) << line;
      EXPECT_TRUE(LegalAfter(kStart, {}, match[1])) << line;
    }
    EXPECT_EQ(answers, c.answers) << c.input;
  }
}

// The game record holds 2,047 moves: a move list of that length is searched, one more refused.
TEST(EngineProtocol, TakesMoveListsUpToTheRecordsFullLength) {
  const char* cycle[] = {" 1-5", " 32-27", " 5-1", " 27-32"};
  std::string moves;
  for (int i = 0; i < kMaxGameMoves; ++i) moves += cycle[i % 4];
  const auto lines = RunProtocol("go depth 2 B:WK32:BK1." + moves + "\ngo depth 2 B:WK32:BK1." + moves +
                                 cycle[kMaxGameMoves % 4] + "\nquit\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[0], kAnswer)) << lines[0];
  EXPECT_EQ(lines[1], "error too many moves");
}

// Square numbers of a PDN move text ("11-15", "15x24x31").
std::vector<int> Squares(const std::string& text) {
  std::vector<int> squares;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, text.find('x') != std::string::npos ? 'x' : '-');)
    squares.push_back(std::stoi(part));
  return squares;
}

// --lines N: before each bestmove, one line per move, best first, the first the answer itself;
// each a different legal move whose variation begins with it and is legal move after move.
TEST(EngineProtocol, ReportsTheBestLinesBeforeTheAnswer) {
  const std::string twoCaptures = "W:W15,19,23,24,26,27,30:B3,5,7,9,11,13,16.";
  const auto lines = RunProtocol("go depth 8 " + kStart + "\ngo depth 6 " + twoCaptures + "\ngo depth 4 " + kStart +
                                     " 11-15 23-19\ngo depth 2 W:W5:B1.\nquit\n",
                                 "--lines 3");
  const std::regex lineForm(R"(line (\d) (\S+) score (-?\d+) depth (\d+) pv((?: \S+)+))");
  const std::vector<std::pair<std::string, std::vector<std::vector<int>>>> games = {
      {kStart, {}}, {twoCaptures, {}}, {kStart, {{11, 15}, {23, 19}}}};
  const std::size_t expectedLines[] = {3, 2, 3};
  std::size_t at = 0;
  for (std::size_t g = 0; g < games.size(); ++g) {
    SCOPED_TRACE(g);
    const auto& [fen, moves] = games[g];
    std::vector<std::string> seen;
    std::smatch match;
    for (; at < lines.size() && std::regex_match(lines[at], match, lineForm); ++at) {
      EXPECT_EQ(std::stoul(match[1]), seen.size() + 1) << lines[at];
      const std::string move = match[2];
      EXPECT_TRUE(LegalAfter(fen, moves, move)) << lines[at];
      EXPECT_EQ(std::find(seen.begin(), seen.end(), move), seen.end()) << lines[at];
      seen.push_back(move);
      std::istringstream pv(match[5].str());
      std::vector<std::vector<int>> played = moves;
      std::string first;
      pv >> first;
      EXPECT_EQ(first, move) << lines[at];
      for (std::string next = first;;) {
        EXPECT_TRUE(LegalAfter(fen, played, next)) << lines[at] << ": " << next;
        played.push_back(Squares(next));
        if (!(pv >> next)) break;
      }
    }
    ASSERT_EQ(seen.size(), expectedLines[g]);
    ASSERT_LT(at, lines.size());
    ASSERT_TRUE(std::regex_match(lines[at], match, kAnswer)) << lines[at];
    EXPECT_EQ(match[1], seen[0]) << "the answer is the first line's move";
    ++at;
  }
  ASSERT_LT(at, lines.size());
  EXPECT_EQ(lines[at], "bestmove none");  // no move, no line
  EXPECT_EQ(at + 1, lines.size());
}

// The first line carries the answer's own score and depth.
TEST(EngineProtocol, TheFirstLineIsTheAnswer) {
  const auto lines = RunProtocol("go depth 6 " + kStart + "\nquit\n", "--lines 1");
  ASSERT_EQ(lines.size(), 2u);
  const std::regex first(R"(line 1 (\S+) score (-?\d+) depth (\d+) pv .*)");
  const std::regex answer(R"(bestmove (\S+) score (-?\d+) depth (\d+) nodes \d+)");
  std::smatch a, b;
  ASSERT_TRUE(std::regex_match(lines[0], a, first)) << lines[0];
  ASSERT_TRUE(std::regex_match(lines[1], b, answer)) << lines[1];
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(a[i], b[i]) << lines[0] << " / " << lines[1];
}

TEST(EngineProtocol, RefusesOptionsItCannotUse) {
  for (const char* options : {"--hash 2O", "--hash 0", "--hash -8", "--threads 0", "--threads 65",
                              "--threads 1e1", "--threads", "--hash 8 --bogus 1", "extra", "--nets", "--lines 0",
                              "--lines 6", "--lines", "--lines two", "--level 0", "--level 10", "--level best",
                              "--level", "--seed -1", "--seed x", "--lines 2 --level 3", "--level random --lines 1"}) {
    TempFolder folder;
    const auto result =
        RunIn(folder.path(), std::string(KORVEL_TOOL) + " engine " + options + " < /dev/null");
    EXPECT_EQ(result.output.rfind("usage: korvel-tool engine [--hash MB] [--threads N] [--nets FILE]", 0), 0u)
        << options << ": " << result.output;
    EXPECT_EQ(result.exitCode, 1) << options;
  }
}

// A nets file cut short is said to be damaged: it was found, so running from another folder
// would not help.
TEST(EngineProtocol, ANetsFileCutShortIsSaidToBeDamaged) {
  TempFolder folder;
  ASSERT_EQ(RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets whole.knn").exitCode, 0);
  const std::string whole = testing::ReadWholeFile(folder.path() / "whole.knn");
  std::ofstream(folder.path() / "trunc.knn", std::ios::binary) << whole.substr(0, 200000);
  const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " engine --nets trunc.knn < /dev/null");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output.find("Run from the folder"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(
                "Only 1 of 9 neural nets loaded: trunc.knn is damaged or cut short.\nCan't use the nets "
                "file trunc.knn: only 1 of its 9 nets can be read: the file is damaged or cut short\n"),
            std::string::npos)
      << result.output;
}

// A level, and the player of random moves at the ladder's foot, play legal moves, and the same
// seed plays the same moves again; another seed plays another game.
TEST(EngineProtocol, PlaysAtALevelTheSameWayFromTheSameSeed) {
  const std::string start = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
  std::string input;
  const std::vector<std::vector<int>> played = {{11, 15}, {23, 19}, {8, 11}, {22, 17}};
  std::string moves;
  for (int ply = 0; ply <= 4; ++ply) {
    input += "go 1 " + start + moves + "\n";
    if (ply < 4) moves += " " + std::to_string(played[ply][0]) + "-" + std::to_string(played[ply][1]);
  }
  // quit waits for the last answer; the end of the input would stop its search.
  input += "quit\n";
  const auto answers = [&](const std::string& options) {
    TempFolder folder;
    std::ofstream(folder.path() / "in.txt") << input;
    const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " engine --hash 8 " + options + " < in.txt");
    EXPECT_EQ(result.exitCode, 0) << options << ": " << result.output;
    std::vector<std::string> moveTexts;
    static const std::regex kAnswer(R"(bestmove (\S+) score -?\d+ depth \d+ nodes \d+)");
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_match(line, match, kAnswer)) moveTexts.push_back(match[1]);
    }
    EXPECT_EQ(moveTexts.size(), 5u) << options << ": " << result.output;
    for (std::size_t ply = 0; ply < moveTexts.size(); ++ply) {
      const std::vector<std::vector<int>> before(played.begin(), played.begin() + ply);
      EXPECT_TRUE(LegalAfter(start, before, moveTexts[ply])) << options << " ply " << ply << ": " << moveTexts[ply];
    }
    std::string joined;
    for (const std::string& text : moveTexts) joined += text + " ";
    return joined;
  };
  for (const char* level : {"random", "1", "3"}) {
    const std::string first = answers(std::string("--level ") + level + " --seed 5");
    EXPECT_EQ(answers(std::string("--level ") + level + " --seed 5"), first) << level;
    // Five answers agree by chance at times; the random player and level 1 rarely agree on all.
    if (std::string(level) != "3") {
      std::string other;
      for (std::uint64_t seed = 6; seed < 9 && (other.empty() || other == first); ++seed)
        other = answers(std::string("--level ") + level + " --seed " + std::to_string(seed));
      EXPECT_NE(other, first) << level;
    }
  }
}

// The scores of one-ply searches of three opening positions ("s1 s2 s3"), or the whole output
// when there are not three. Three, since two sets of nets can agree on one position by chance.
std::string OpeningScores(const testing::TempFolder& folder, const std::string& options) {
  const std::string start = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
  std::ofstream(folder.path() / "in.txt") << "go depth 1 " << start << "\ngo depth 1 " << start << " 11-15\n"
                                          << "go depth 1 " << start << " 9-13 22-18\nquit\n";
  const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " engine --hash 8 " + options + " < in.txt");
  static const std::regex kScore(" score (-?[0-9]+) ");
  std::string scores;
  int count = 0;
  for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), kScore); it != std::sregex_iterator();
       ++it, ++count) {
    scores += (count ? " " : "") + (*it)[1].str();
  }
  if (result.exitCode != 0 || count != 3) return "failed: " + result.output;
  return scores;
}

// --nets plays with exactly the file it names: the bootstrap nets (material only) score the
// openings otherwise than the built-in nets do.
TEST(EngineProtocol, PlaysWithTheNetsFileItIsGiven) {
  TempFolder folder;
  ASSERT_EQ(RunIn(folder.path(), std::string(KORVEL_TOOL) + " bootstrap-nets boot.knn").exitCode, 0);
  const std::string builtIn = OpeningScores(folder, "");
  const std::string bootstrap = OpeningScores(folder, "--nets boot.knn");
  EXPECT_EQ(builtIn.rfind("failed", 0), std::string::npos) << builtIn;
  EXPECT_EQ(bootstrap.rfind("failed", 0), std::string::npos) << bootstrap;
  EXPECT_NE(bootstrap, builtIn);
  EXPECT_EQ(OpeningScores(folder, "--nets " + (folder.path() / "boot.knn").string()), bootstrap);
}

// A nets file it cannot use whole is refused before any search, never replaced by the built-in
// nets.
TEST(EngineProtocol, RefusesANetsFileItCannotUse) {
  TempFolder folder;
  ASSERT_EQ(RunIn(folder.path(), std::string(KORVEL_TOOL) + " bootstrap-nets boot.knn").exitCode, 0);
  std::ifstream in(folder.path() / "boot.knn", std::ios::binary);
  const std::string nets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(folder.path() / "header.knn", std::ios::binary) << nets.substr(0, 1000);
  std::ofstream(folder.path() / "half.knn", std::ios::binary) << nets.substr(0, 260000);
  std::ofstream(folder.path() / "text.knn", std::ios::binary) << "Layer 0\n0.5 0.25\n";
  std::filesystem::create_directory(folder.path() / "folder.knn");
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"missing.knn", "Can't read the nets file missing.knn: there is no such file"},
      {"folder.knn", "Can't read the nets file folder.knn: it isn't a regular file"},
      {"header.knn", "Can't use the nets file header.knn: it isn't a nets file the engine reads"},
      {"text.knn", "Can't use the nets file text.knn: it isn't a nets file the engine reads"},
      {"half.knn", "Can't use the nets file half.knn: only 5 of its 9 nets can be read"},
  };
  for (const Case& c : cases) {
    const std::string output = OpeningScores(folder, std::string("--nets ") + c.file);
    EXPECT_NE(output.find(c.message), std::string::npos) << c.file << ": " << output;
    EXPECT_EQ(output.find("bestmove"), std::string::npos) << c.file;
  }
  // Text nets in NN/ would win over any nets file: the engine says so instead of using them.
  std::filesystem::create_directory(folder.path() / "NN");
  std::ofstream(folder.path() / "NN" / "CheckersPerspective.txt") << "hidden 16\n";
  const std::string output = OpeningScores(folder, "--nets boot.knn");
  EXPECT_NE(output.find("Can't use the nets file boot.knn: the text nets in NN/CheckersPerspective.txt win over it"),
            std::string::npos)
      << output;
}

// A refused database is said at start-up, on standard error, outside the protocol's lines.
TEST(EngineProtocol, SaysAtStartUpThatItRunsWithoutADatabase) {
  TempFolder folder;
  std::ofstream(folder.path() / "database.pcd") << "not an archive";
  const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " engine --hash 8 < /dev/null 2>&1");
  // And why: the file that was there is named, with what to do about it.
  EXPECT_EQ(
      result.output,
      "No Database Loaded\nDatabase not used : database.pcd is damaged: its archive cannot be decoded; "
      "remove it to use the program's own copy, or make it again with korvel-tool build-wld database.pcd\n");
  EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
}  // namespace korvel
