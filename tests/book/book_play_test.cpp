// The engine of korvel-tool plays book moves only when asked to (--book on), from the book built
// into the program with the working folder's opening.obk on top.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "book/book_file.h"
#include "book/builtin_book.h"
#include "support/process.h"

namespace korvel {
namespace {

// An endgame no opening book reaches: White 18, 30 against Black 6, Black to move.
constexpr const char* kPosition = "B:W18,30:B6";

// Board bits run along each row from its highest square number down: bit 0 is square 4.
int SquareOf(int bit) { return 4 * (bit / 4) + 4 - bit % 4; }

TEST(BookPlay, TheEngineAnswersFromTheBookOnlyWithBookOn) {
  testing::TempFolder folder;
  Board board;
  ASSERT_TRUE(ReadFen(kPosition, board));
  MoveList list;
  GenerateMoves(board, list);
  ASSERT_EQ(list.count, 2);  // 6-9 and 6-10
  // The second move is in the book, good for Black; a search would not play it without a reason.
  Board after = board;
  ApplyMove(after, list.moves[1]);
  auto book = std::make_unique<OpeningBook>();
  AddBookPosition(*book, after.hashKey, -1, true);
  ASSERT_EQ(SaveBook(*book, (folder.path() / kBookFileName).string()), 1);
  const std::string bookAnswer = "bestmove " + std::to_string(SquareOf(MoveFrom(list.moves[1]))) + "-" +
                                 std::to_string(SquareOf(MoveTo(list.moves[1]))) + " score 0 depth 0 nodes 0";

  const struct {
    const char* book;
    bool fromBook;
  } cases[] = {{"on", true}, {"off", false}};
  for (const auto& c : cases) {
    const auto run =
        testing::RunIn(folder.path(), "printf 'go depth 6 " + std::string(kPosition) + "\\nquit\\n' | " +
                                          KORVEL_TOOL + " engine --hash 1 --book " + c.book);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find(bookAnswer) != std::string::npos, c.fromBook) << c.book << ": " << run.output;
    EXPECT_EQ(run.output.find("depth 6") != std::string::npos, !c.fromBook) << run.output;
  }
  const auto bad =
      testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " engine --book maybe < /dev/null");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("--book on|off"), std::string::npos) << bad.output;
}

// A damaged book file is left out, and the engine report says so with its reason; the built-in
// book is still there.
TEST(BookPlay, TheEngineReportNamesARefusedBookFile) {
  testing::TempFolder folder;
  // keyHigh 0xF0000000: no position key has bit 63.
  std::ofstream(folder.path() / kBookFileName, std::ios::binary) << std::string("\0\0\0\xF0\0\0\1\0\0\0", 10);
  const auto run = testing::RunIn(folder.path(), std::string(KORVEL_BIN) + " bench 1 1 1");
  auto builtIn = std::make_unique<OpeningBook>();
  ASSERT_EQ(LoadBuiltinBook(*builtIn), BookLoadResult::kLoaded);
  EXPECT_NE(run.output.find(
                "Opening Book : " + std::to_string(builtIn->positionCount) +
                " positions\nOpening Book refused : opening.obk: record 1 has a key that no position has\n"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace korvel
