// Game annotation: korvel-tool annotate checked against independent searches of the same
// positions at the same depth (korvel-tool engine, a separate process fed each position), the
// written PDN read back, the mistake rule, the tag reader, cancelling and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "commands/console_engine.h"
#include "commands/game_annotation.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "game_records/transcript.h"
#include "search/engine.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::ReadWholeFile;
using testing::RunIn;
using testing::TempFolder;

constexpr int kDepth = 6;

// The tools run with a data folder of their own, so that no database the user built is loaded.
std::string Tool(const TempFolder& folder) {
  return "XDG_DATA_HOME='" + folder.path().string() + "' " + std::string(KORVEL_TOOL);
}

// A game that plays, at every ply, the move `pick` chooses among the legal moves; the first
// move in generation order plays badly often enough to give mistakes, the last less so.
std::unique_ptr<GameRecord> PlayedGame(const std::string& fen, int plies, bool lastMove) {
  auto game = std::make_unique<GameRecord>();
  Board board;
  EXPECT_TRUE(ReadFen(fen, board));
  StartGameFrom(*game, board);
  for (int i = 0; i < plies; ++i) {
    MoveList list;
    GenerateMoves(board, list);
    if (list.count == 0) break;
    const Move move = list.moves[lastMove ? list.count - 1 : (i % 2 == 0 ? 0 : list.count / 2)];
    ApplyMove(board, move);
    AppendMove(*game, move);
  }
  return game;
}

struct IndependentAnswer {
  std::string best;  // PDN text, "none" when the position has no move
  int score = 0;     // from the side to move's point of view
  int depth = 0;
};

// Each position of `game` searched by `korvel-tool engine` from a new game, as the protocol does.
std::vector<IndependentAnswer> SearchEachPosition(const TempFolder& folder, const GameRecord& game) {
  std::ostringstream script;
  const std::string fen = WriteFen(game.startPosition);
  std::string moves;
  int count = 0;
  while (game.moves[count] != kNoMove) ++count;
  for (int k = 0; k <= count; ++k) {
    script << "newgame\ngo depth " << kDepth << " " << fen << moves << "\n";
    if (k < count) moves += " " + PdnMoveText(game.moves[k]);
  }
  script << "quit\n";
  std::ofstream(folder.path() / "script.txt") << script.str();
  const auto run = RunIn(folder.path(), Tool(folder) + " engine --hash 64 < script.txt");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::vector<IndependentAnswer> answers;
  std::istringstream lines(run.output);
  const std::regex answerLine(R"(bestmove (\S+) score (-?\d+) depth (\d+) nodes \d+)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line == "bestmove none") {
      answers.push_back({"none", 0, 0});
    } else if (std::regex_match(line, m, answerLine)) {
      answers.push_back({m[1], std::stoi(m[2]), std::stoi(m[3])});
    }
  }
  EXPECT_EQ(answers.size(), static_cast<std::size_t>(count + 1)) << run.output;
  return answers;
}

struct WrittenComment {
  std::string move;
  int eval = 0;
  int depth = 0;
  bool mistake = false;
  std::string best;  // empty when the engine's move was played
  int bestEval = 0;
};

std::vector<WrittenComment> CommentsOf(const std::string& gameText) {
  std::vector<WrittenComment> comments;
  const std::regex entry(
      R"((\d+(?:[-x]\d+)+) \{eval (-?\d+), depth (\d+)/\d+(, mistake)?(?:, best (\S+) eval (-?\d+))?\})");
  for (std::sregex_iterator it(gameText.begin(), gameText.end(), entry), end; it != end; ++it) {
    const std::smatch& m = *it;
    WrittenComment c;
    c.move = m[1];
    c.eval = std::stoi(m[2]);
    c.depth = std::stoi(m[3]);
    c.mistake = m[4].matched;
    if (m[5].matched) {
      c.best = m[5];
      c.bestEval = std::stoi(m[6]);
    }
    comments.push_back(c);
  }
  return comments;
}

// Black's point of view from the side to move's.
int BlackView(int score, int sideToMove) { return sideToMove == kWhite ? -score : score; }

TEST(AnnotateTool, CommentsAndMarksAgreeWithAnIndependentSearchAtTheSameDepth) {
  TempFolder folder;
  // One game from the start and one in which White moves first.
  const auto fromStart = PlayedGame(kStartPositionFen, 14, false);
  const auto whiteFirst = PlayedGame("W:W21,22,23,25,26,27:B5,6,7,9,10,11.", 9, true);
  std::string input = "[Event \"test \\\"one\\\"\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n[Result \"1-0\"]\n" +
                      WriteTranscript(*fromStart).substr(WriteTranscript(*fromStart).find("\n1. ") + 1);
  input.replace(input.rfind('*'), 1, "1-0");
  input += "\n\n" + WriteTranscript(*whiteFirst) + "\n";
  std::ofstream(folder.path() / "in.pdn") << input;

  const int threshold = 40;
  const auto run = RunIn(folder.path(), Tool(folder) + " annotate in.pdn out.pdn --depth " + std::to_string(kDepth) +
                                            " --threshold " + std::to_string(threshold));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("annotated 2 games into out.pdn"), std::string::npos) << run.output;
  const std::string written = ReadWholeFile(folder.path() / "out.pdn");
  const std::vector<std::string> games = SplitPdnGames(written);
  ASSERT_EQ(games.size(), 2u) << written;

  int mistakes = 0, bestPlayed = 0, otherMoves = 0;
  const GameRecord* records[] = {fromStart.get(), whiteFirst.get()};
  for (int g = 0; g < 2; ++g) {
    const GameRecord& game = *records[g];
    const std::vector<IndependentAnswer> answers = SearchEachPosition(folder, game);
    const std::vector<WrittenComment> comments = CommentsOf(games[g]);
    ASSERT_EQ(comments.size() + 1, answers.size()) << games[g];
    Board board = game.startPosition;
    for (std::size_t i = 0; i < comments.size(); ++i) {
      const WrittenComment& c = comments[i];
      SCOPED_TRACE("game " + std::to_string(g + 1) + ", move " + std::to_string(i + 1) + " " + c.move);
      const int mover = board.sideToMove;
      ASSERT_EQ(c.move, PdnMoveText(game.moves[i]));
      ApplyMove(board, game.moves[i]);
      const IndependentAnswer& before = answers[i];
      const IndependentAnswer& after = answers[i + 1];
      ASSERT_NE(before.best, "none");
      if (after.best != "none") {
        EXPECT_EQ(c.eval, BlackView(after.score, board.sideToMove));
        EXPECT_EQ(c.depth, after.depth);
      }
      const int bestEval = BlackView(before.score, mover);
      const bool played = before.best == c.move;
      EXPECT_EQ(c.best, played ? "" : before.best);
      if (!played) {
        EXPECT_EQ(c.bestEval, bestEval);
      }
      const int lost = mover == kBlack ? bestEval - c.eval : c.eval - bestEval;
      EXPECT_EQ(c.mistake, !played && lost > threshold) << "lost " << lost;
      mistakes += c.mistake ? 1 : 0;
      bestPlayed += played ? 1 : 0;
      otherMoves += !played && !c.mistake ? 1 : 0;
    }
  }
  // The fixture games exercise every kind of comment.
  EXPECT_GT(mistakes, 0);
  EXPECT_GT(bestPlayed, 0);
  EXPECT_GT(otherMoves, 0);

  // The tags are kept, the numbering follows the side that moves first, and the reader takes
  // the games back with every move and its evaluation.
  EXPECT_NE(games[0].find("[Event \"test \\\"one\\\"\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n[Result \"1-0\"]\n"
                          "[Annotator \"Korvel Checkers 2.4 avx2, depth 6\"]"),
            std::string::npos)
      << games[0];
  EXPECT_TRUE(games[0].ends_with("} 1-0")) << games[0];
  EXPECT_NE(games[1].find("[FEN \"" + WriteFen(whiteFirst->startPosition) + "\"]"), std::string::npos) << games[1];
  EXPECT_NE(games[1].find("\n1... " + PdnMoveText(whiteFirst->moves[0]) + " {"), std::string::npos) << games[1];
  EXPECT_NE(games[1].find("2. " + PdnMoveText(whiteFirst->moves[1]) + " {"), std::string::npos) << games[1];
  for (int g = 0; g < 2; ++g) {
    auto back = std::make_unique<GameRecord>();
    ASSERT_TRUE(ReadPdnGame(*back, games[g], nullptr)) << games[g];
    const std::vector<WrittenComment> comments = CommentsOf(games[g]);
    ASSERT_EQ(back->currentPly, static_cast<int>(comments.size()));
    for (std::size_t i = 0; i < comments.size(); ++i) {
      EXPECT_EQ(back->moves[i], records[g]->moves[i]);
      EXPECT_EQ(back->moveEvals[i], comments[i].eval);
    }
  }
}

TEST(AnnotateTool, RefusesBadInputWithAMessageAndWritesNothing) {
  TempFolder folder;
  std::ofstream(folder.path() / "illegal.pdn") << "[Event \"x\"]\n1. 11-15 23-19 2. 15-11 *\n";
  std::ofstream(folder.path() / "notpdn.pdn") << "hello there\n";
  std::ofstream(folder.path() / "good.pdn") << "1. 11-15 23-19 *\n";
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"", "usage: korvel-tool annotate"},
      {"good.pdn", "usage: korvel-tool annotate"},
      {"good.pdn out.pdn --depth 0", "usage: korvel-tool annotate"},
      {"good.pdn out.pdn --depth 65", "usage: korvel-tool annotate"},
      {"good.pdn out.pdn --time -1", "usage: korvel-tool annotate"},
      {"good.pdn out.pdn --threshold x", "usage: korvel-tool annotate"},
      {"good.pdn out.pdn --fast", "usage: korvel-tool annotate"},
      {"missing.pdn out.pdn", "annotate: cannot read missing.pdn"},
      {"notpdn.pdn out.pdn", "annotate: notpdn.pdn holds no PDN game"},
      {"illegal.pdn out.pdn", "annotate: illegal.pdn, game 1: move 3 (\"15-11 *"},
      {"good.pdn no-such-folder/out.pdn --depth 2", "annotate: cannot write no-such-folder/out.pdn"},
  };
  for (const Case& c : cases) {
    const auto run = RunIn(folder.path(), Tool(folder) + " annotate " + c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pdn")) << c.arguments;
  }
}

// Ctrl-C stops the run: nothing is written, no temporary file stays, and a file that was there
// keeps its content.
TEST(AnnotateTool, CtrlCLeavesNoFileBehind) {
  TempFolder folder;
  const auto game = PlayedGame(kStartPositionFen, 30, false);
  std::ofstream(folder.path() / "in.pdn") << WriteTranscript(*game);
  std::ofstream(folder.path() / "old.pdn") << "kept";
  // The interrupt comes once the tool says it has begun; each position takes 5 s, so it lands
  // during the first searches whenever it comes.
  const auto run =
      RunIn(folder.path(), "(" + Tool(folder) + " annotate in.pdn old.pdn --time 5 > log.txt & pid=$!; "
                           "while ! grep -q position log.txt; do sleep 0.1; done; kill -INT $pid; wait $pid; "
                           "echo exit $?; cat log.txt)");
  EXPECT_NE(run.output.find("exit 1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("annotate: cancelled, old.pdn not written"), std::string::npos) << run.output;
  EXPECT_EQ(ReadWholeFile(folder.path() / "old.pdn"), "kept");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.pdn", "log.txt", "old.pdn"}));
}

TEST(Annotation, AMistakeLosesMoreThanTheThresholdForTheSideThatMoved) {
  struct Case {
    const char* what;
    bool sameMove;
    bool blackMoved;
    int bestEval;
    int playedEval;
    bool mistake;
  };
  const Case cases[] = {
      {"black loses 150", false, true, 50, -100, true},
      {"black loses exactly the threshold", false, true, 50, -50, false},
      {"black gains", false, true, 50, 80, false},
      {"white loses 150 (Black's view rises)", false, false, -50, 100, true},
      {"white gains", false, false, -50, -200, false},
      {"the best move is never a mistake", true, true, 50, -500, false},
  };
  for (const Case& c : cases) {
    AnnotatedMove move;
    move.played = Move{1234};
    move.best = c.sameMove ? move.played : Move{4321};
    move.bestEval = c.bestEval;
    move.playedEval = c.playedEval;
    EXPECT_EQ(IsMistake(move, c.blackMoved, 100), c.mistake) << c.what;
  }
}

TEST(Annotation, ReadsTagsUpToTheMovesAndStopsAtDamage) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> tags;
  };
  const Case cases[] = {
      {"[Event \"Open\"]\n[Black \"A \\\"B\\\" \\\\ C\"]\n1. 11-15 [White \"late\"]",
       {{"Event", "Open"}, {"Black", "A \"B\" \\ C"}}},
      {"  [ Round  \"3\" ]  [Date \"2026.12.15\"]", {{"Round", "3"}, {"Date", "2026.12.15"}}},
      // A backslash before anything but a quote or a backslash is no escape, as the game reader has it.
      {"[Site \"C:\\games\\x\"]", {{"Site", "C:\\games\\x"}}},
      {"[Event \"never closed", {}},
      {"[Event \"x\" [Black \"y\"]", {}},
      {"[\"no name\"]", {}},
      {"1. 11-15 *", {}},
      {"", {}},
      {"[Event \"ends\\", {}},
  };
  for (const Case& c : cases) {
    const std::vector<PdnTag> tags = ReadPdnTags(c.text);
    ASSERT_EQ(tags.size(), c.tags.size()) << c.text;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      EXPECT_EQ(tags[i].name, c.tags[i].first) << c.text;
      EXPECT_EQ(tags[i].value, c.tags[i].second) << c.text;
    }
  }
}

// The analysis over a scripted search: each move gets the evaluation of the position after it
// and the best move and evaluation of the position before it, the search sees the moves that led
// to each position, and a position without a move is not searched.
TEST(Annotation, PairsEachMoveWithTheSearchesBeforeAndAfterIt) {
  // White to move: 22-18 11-15 18x11 3-7.
  auto game = std::make_unique<GameRecord>();
  Board board;
  ASSERT_TRUE(ReadFen("W:W22,24:B3,11.", board));
  StartGameFrom(*game, board);
  for (const std::vector<int>& squares : std::vector<std::vector<int>>{{22, 18}, {11, 15}, {18, 11}, {3, 7}})
    ASSERT_TRUE(MatchPdnMove(*game, squares, board));
  // Black-view evaluations the scripted search gives for positions 0 to 4, and its best moves.
  const int evals[] = {-20, -30, -260, -10, 400};
  std::vector<Move> seen;
  int searches = 0;
  const PositionSearch scripted = [&](const Board& start, std::span<const Move> moves, const Board& position,
                                      PlyRecord& result) {
    EXPECT_EQ(WriteFen(start), WriteFen(game->startPosition));
    EXPECT_EQ(moves.size(), static_cast<std::size_t>(searches));
    for (std::size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(moves[i], game->moves[i]);
    MoveList list;
    GenerateMoves(position, list);
    result = PlyRecord{};
    result.move = list.moves[list.count - 1];  // the last generated move is "best"
    result.hasEval = 1;
    result.eval = evals[searches];
    result.depth = 10 + searches;
    ++searches;
    return true;
  };
  std::vector<AnnotatedMove> moves;
  ASSERT_EQ(AnnotateGameWith(*game, 50, scripted, nullptr, nullptr, moves), AnnotationOutcome::kDone);
  EXPECT_EQ(searches, 5);
  ASSERT_EQ(moves.size(), 4u);
  Board before = game->startPosition;
  for (int i = 0; i < 4; ++i) {
    MoveList list;
    GenerateMoves(before, list);
    EXPECT_EQ(moves[i].played, game->moves[i]);
    EXPECT_EQ(moves[i].best, list.moves[list.count - 1]);
    EXPECT_EQ(moves[i].bestEval, evals[i]);
    EXPECT_EQ(moves[i].playedEval, evals[i + 1]);
    EXPECT_EQ(moves[i].depth, 11 + i);
    EXPECT_EQ(moves[i].mistake, IsMistake(moves[i], before.sideToMove == kBlack, 50));
    ApplyMove(before, game->moves[i]);
  }
  // White's 22-18 lowered Black's view by 10 (a gain for White, no mistake); Black's 11-15 lost
  // 230 against its best move, a mistake unless it was that move.
  EXPECT_FALSE(moves[0].mistake);
  EXPECT_EQ(moves[1].mistake, moves[1].played != moves[1].best);

  // A game ending with the side to move out of moves: the last position is not searched, and
  // the move that won gets the root's loss score for the loser.
  auto won = std::make_unique<GameRecord>();
  Board end;
  ASSERT_TRUE(ReadFen("B:W18:B14.", end));
  StartGameFrom(*won, end);
  ASSERT_TRUE(MatchPdnMove(*won, std::vector<int>{14, 23}, end));
  searches = 0;
  const PositionSearch once = [&](const Board&, std::span<const Move>, const Board& position, PlyRecord& result) {
    ++searches;
    MoveList list;
    GenerateMoves(position, list);
    result = PlyRecord{list.moves[0], 1, 1999, 3, 3};
    return true;
  };
  ASSERT_EQ(AnnotateGameWith(*won, 50, once, nullptr, nullptr, moves), AnnotationOutcome::kDone);
  EXPECT_EQ(searches, 1);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].playedEval, 2001);  // White to move and stuck: LossAt(1) from White's side
  EXPECT_FALSE(moves[0].mistake);

  // A search that cannot run ends the analysis.
  const PositionSearch busy = [](const Board&, std::span<const Move>, const Board&, PlyRecord&) { return false; };
  EXPECT_EQ(AnnotateGameWith(*game, 50, busy, nullptr, nullptr, moves), AnnotationOutcome::kEngineBusy);
}

// In the program's own process: a cancel ends the analysis with the moves done so far, and the
// engine gets back its limits, book setting, board and game.
// The engine holds no game of its own: what an analysis searches lives in its requests, so only
// the program's settings can be seen to stay as they were.
TEST(Annotation, ACancelStopsEarlyAndTheEngineKeepsItsSettings) {
  ASSERT_TRUE(StartConsoleEngine());
  const auto game = PlayedGame(kStartPositionFen, 12, false);
  engine.settings.depthLimit = 14;
  engine.settings.timeLimit = 3.5f;
  engine.settings.UseBook = 3;

  std::atomic<bool> cancel{false};
  AnnotationOptions options;
  options.depth = 4;
  std::vector<AnnotatedMove> moves;
  std::vector<int> reported;
  const AnnotationOutcome outcome = AnnotateGame(
      *game, options,
      [&](int done, int total) {
        reported.push_back(done);
        EXPECT_EQ(total, 13);
        if (done == 5) cancel.store(true);
      },
      &cancel, moves);
  EXPECT_EQ(outcome, AnnotationOutcome::kCancelled);
  EXPECT_EQ(moves.size(), 4u);  // positions 0 to 4 were searched: the first four moves have both sides
  EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(engine.settings.depthLimit, 14);
  EXPECT_EQ(engine.settings.timeLimit, 3.5f);
  EXPECT_EQ(engine.settings.UseBook, 3);
  EXPECT_FALSE(engine.stopSearch.load());  // the cancel does not outlive the analysis
  engine.settings.UseBook = 0;

  // Run to the end, the same depth gives the same evaluations again: each position is searched
  // from an empty table.
  std::vector<AnnotatedMove> all;
  ASSERT_EQ(AnnotateGame(*game, options, nullptr, nullptr, all), AnnotationOutcome::kDone);
  ASSERT_EQ(all.size(), 12u);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(all[i].playedEval, moves[i].playedEval);
    EXPECT_EQ(all[i].best, moves[i].best);
  }
}

}  // namespace
}  // namespace korvel
