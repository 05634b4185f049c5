#include "search/search_params.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/process.h"

namespace korvel {
namespace {

// Loads `text` as a parameter file into a fresh record.
SearchParams LoadText(const std::string& text) {
  testing::TempFolder folder;
  const auto path = folder.path() / "search_params.txt";
  std::ofstream(path, std::ios::binary) << text;
  SearchParams params;
  EXPECT_TRUE(LoadSearchParams(params, path.string()));
  return params;
}

TEST(SearchParams, DefaultsAndTheirReductionTable) {
  const SearchParams params;
  EXPECT_EQ(params.pruneMargin, 28);
  EXPECT_EQ(params.pruneVerifyReduction, 5);
  EXPECT_EQ(params.lmrMoveCount, 2);
  EXPECT_EQ(params.lmrDivisor, 150);
  EXPECT_EQ(params.lmpDepth, 3);
  EXPECT_EQ(params.lmpBase, 5);
  EXPECT_FLOAT_EQ(params.iterationTime, 0.7f);
  EXPECT_EQ(params.threads, 0);
  EXPECT_FALSE(params.loaded);
  EXPECT_TRUE(params.description.empty());

  const int moves[] = {2, 4, 8, 16, 32, 64, 128};
  const struct {
    int depth;
    int values[7];
  } rows[] = {
      {2, {1, 1, 1, 2, 2, 2, 3}},  {4, {1, 2, 2, 3, 4, 4, 5}},    {8, {1, 2, 3, 4, 5, 6, 7}},
      {16, {2, 3, 4, 6, 7, 8, 9}}, {32, {2, 4, 5, 7, 9, 10, 12}}, {128, {3, 5, 7, 9, 12, 14, 16}},
  };
  for (const auto& row : rows) {
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(params.reduction[row.depth][moves[i]], row.values[i]) << row.depth << " " << moves[i];
    }
  }
  // Depths 0 and 1, move numbers 0 and 1 never reduce by more than 1.
  for (int i = 0; i < kReductionSize; ++i) {
    EXPECT_EQ(params.reduction[0][i], 1);
    EXPECT_EQ(params.reduction[1][i], 1);
    EXPECT_EQ(params.reduction[i][0], 1);
    EXPECT_EQ(params.reduction[i][1], 1);
  }
}

TEST(SearchParams, FileLinesOverrideAndAreListed) {
  const struct {
    const char* text;
    const char* description;
    int SearchParams::*field;
    int value;
  } cases[] = {
      {"pruneMargin 28.9\n", "pruneMargin 28.9", &SearchParams::pruneMargin, 28},
      {"lmpDepth -2\n", "lmpDepth -2", &SearchParams::lmpDepth, -2},  // off, as 0 is
      {"lmpDepth 0\n", "lmpDepth 0", &SearchParams::lmpDepth, 0},
      {"threads 128\n", "threads 128", &SearchParams::threads, 128},
      {"  lmrMoveCount\t4   trailing words\n", "lmrMoveCount 4", &SearchParams::lmrMoveCount, 4},
      {"pruneVerifyReduction 3 # deeper checks\n", "pruneVerifyReduction 3",
       &SearchParams::pruneVerifyReduction, 3},
      {"lmpBase 4\nlmpBase 7\n", "lmpBase 4, lmpBase 7", &SearchParams::lmpBase, 7},
      {"pruneMargin 30\nlmpBase 4", "pruneMargin 30, lmpBase 4", &SearchParams::lmpBase, 4},
      {"lmpBase 6e1\n", "lmpBase 60", &SearchParams::lmpBase, 60},
      // Absurd numbers are held to a million so that the search's sums cannot overflow.
      {"pruneMargin 1e12\n", "pruneMargin 1e+12", &SearchParams::pruneMargin, 1000000},
      {"lmpDepth -5e9\n", "lmpDepth -5e+09", &SearchParams::lmpDepth, -1000000},
  };
  for (const auto& c : cases) {
    const SearchParams params = LoadText(c.text);
    EXPECT_TRUE(params.loaded);
    EXPECT_EQ(params.*c.field, c.value) << c.text;
    EXPECT_EQ(params.description, c.description) << c.text;
  }
}

TEST(SearchParams, IterationTimeIsReadAsAFraction) {
  const SearchParams params = LoadText("iterationTime 1.5 # give each iteration more room\n");
  EXPECT_FLOAT_EQ(params.iterationTime, 1.5f);
  EXPECT_EQ(params.description, "iterationTime 1.5");
}

TEST(SearchParams, LinesThatSetNothing) {
  const char* ignored[] = {
      "",
      "\n\n",
      "# pruneMargin 3\n",
      "PruneMargin 3\n",      // names are case-sensitive
      "pruneMargin\n",        // no number
      "pruneMargin three\n",  // not a number
      "pruneMargin#3\n",      // the number is in the comment
      "3 pruneMargin\n",      // the wrong way round
      "unknownKnob 12\n",
      "pruneMargin nan\n",
      "pruneMargin inf\n",
      "lmrDivisor -inf\n",
      "pruneMarginAndThenSomeCharactersBeyondTheSixtyThreeThatAreReadAsTheName 5\n",
  };
  const SearchParams defaults;
  for (const char* text : ignored) {
    const SearchParams params = LoadText(text);
    EXPECT_TRUE(params.loaded) << text;
    EXPECT_TRUE(params.description.empty()) << text;
    EXPECT_EQ(params.pruneMargin, defaults.pruneMargin) << text;
    EXPECT_EQ(params.lmrDivisor, defaults.lmrDivisor) << text;
  }
}

TEST(SearchParams, ACommentRunsToTheEndOfItsLineHoweverLong) {
  // Past the 255th character of a comment line, text that looks like a setting is still comment.
  for (const std::string& comment :
       {"#" + std::string(254, '-') + "lmpBase 6", "#" + std::string(300, ' ') + "lmpBase 6"}) {
    const SearchParams params = LoadText(comment + "\nlmrMoveCount 3\n");
    EXPECT_EQ(params.lmpBase, 5);
    EXPECT_EQ(params.lmrMoveCount, 3);
    EXPECT_EQ(params.description, "lmrMoveCount 3");
  }
  // A long line of words is one line: its tail is not read as a line of its own.
  const SearchParams words = LoadText(std::string(255, 'x') + " lmpBase 6\n");
  EXPECT_EQ(words.lmpBase, 5);
  EXPECT_TRUE(words.description.empty());
  // A setting after a long run of blanks is still read.
  const SearchParams blanks = LoadText(std::string(400, ' ') + "lmpBase 6 # " + std::string(400, '#') + "\n");
  EXPECT_EQ(blanks.lmpBase, 6);
}

TEST(SearchParams, ValuesThatMakeNoSenseAreRefusedByLine) {
  const struct {
    const char* text;
    const char* refused;
    const char* description;
  } cases[] = {
      {"iterationTime -0.5\n", "line 1 iterationTime -0.5", ""},
      {"iterationTime 0\n", "line 1 iterationTime 0", ""},
      // Above 0, but 0 once kept as the share (a float): refused like 0.
      {"iterationTime 1e-300\n", "line 1 iterationTime 1e-300", ""},
      {"# margins\npruneMargin -3.7\n", "line 2 pruneMargin -3.7", ""},
      {"lmpBase -5e9\n", "line 1 lmpBase -5e+09", ""},
      {"pruneVerifyReduction -1\nlmrMoveCount -2\nlmrDivisor -150\nthreads -4\n",
       "line 1 pruneVerifyReduction -1, line 2 lmrMoveCount -2, line 3 lmrDivisor -150, line 4 threads -4",
       ""},
      // A refused value leaves what the parameter held, an earlier line's value included.
      {"pruneMargin 40\npruneMargin -1\nlmpBase 4\n", "line 2 pruneMargin -1", "pruneMargin 40, lmpBase 4"},
  };
  const SearchParams defaults;
  for (const auto& c : cases) {
    const SearchParams params = LoadText(c.text);
    EXPECT_EQ(params.refused, c.refused) << c.text;
    EXPECT_EQ(params.description, c.description) << c.text;
    EXPECT_FLOAT_EQ(params.iterationTime, defaults.iterationTime) << c.text;
    EXPECT_EQ(params.pruneMargin, std::string(c.text).starts_with("pruneMargin 40") ? 40 : 28) << c.text;
    for (int SearchParams::*field : {&SearchParams::pruneVerifyReduction, &SearchParams::lmrMoveCount,
                                     &SearchParams::lmrDivisor, &SearchParams::threads})
      EXPECT_EQ(params.*field, defaults.*field) << c.text;
  }
}

// The engine report names refused lines, so that a run says which setting it did not use.
TEST(SearchParams, TheEngineReportNamesTheRefusedLines) {
  testing::TempFolder folder;
  std::ofstream(folder.path() / "search_params.txt") << "iterationTime -1\npruneMargin 40\n";
  const auto result = testing::RunIn(folder.path(), std::string(KORVEL_BIN) + " bench 1 1 1");
  EXPECT_NE(
      result.output.find("Search params : pruneMargin 40\nSearch params refused : line 1 iterationTime -1\n"),
      std::string::npos)
      << result.output;
}

TEST(SearchParams, LoadingRebuildsTheReductionTable) {
  const SearchParams off = LoadText("lmrDivisor 0\n");
  const SearchParams steep = LoadText("lmrDivisor 1\n");
  const SearchParams gentle = LoadText("lmrDivisor 300\n");
  for (int d = 0; d < kReductionSize; ++d) {
    for (int m = 0; m < kReductionSize; ++m) EXPECT_EQ(off.reduction[d][m], 1);
  }
  // ln 128 squared times 100 is about 2354: more than a byte holds, so the largest value stays.
  EXPECT_EQ(steep.reduction[128][128], 255);
  EXPECT_EQ(steep.reduction[2][2], 49);      // 1 + 48.04
  EXPECT_EQ(gentle.reduction[128][128], 8);  // 1 + 7.85
}

TEST(SearchParams, MissingFileChangesNothing) {
  testing::TempFolder folder;
  SearchParams params;
  params.pruneMargin = 41;
  EXPECT_FALSE(LoadSearchParams(params, (folder.path() / "search_params.txt").string()));
  EXPECT_FALSE(params.loaded);
  EXPECT_TRUE(params.description.empty());
  EXPECT_EQ(params.pruneMargin, 41);
}

TEST(SearchParams, TheEngineRecordStartsFromTheDefaults) {
  EXPECT_EQ(searchParams.pruneMargin, 28);
  EXPECT_FALSE(searchParams.loaded);
  EXPECT_EQ(searchParams.reduction[128][128], 16);
}

}  // namespace
}  // namespace korvel
