// perft and divide: leaf counts of the move tree, the move generator's correctness and speed test.
#include "board/perft.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/move_text.h"
#include "commands/option_reader.h"
#include "platform/clock.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

// Lets a FEN be given unquoted, as several arguments. The result is empty when there is nothing
// from first on.
std::string JoinFrom(const Args& args, std::size_t first) {
  std::string text;
  for (std::size_t i = first; i < args.size(); ++i) text += (i > first ? " " : "") + args[i];
  return text;
}

// Reads "<depth> [FEN]"; prints the problem and returns false when they are unusable.
bool ParseDepthAndPosition(const Args& args, const char* word, int& depth, Board& board) {
  if (args.empty() || !ParseIntWord(args[0], 1, 30, depth)) {
    std::printf("usage: korvel-tool %s <depth 1..30> [FEN]\n", word);
    return false;
  }
  // Set before the FEN is looked at, so that a depth alone means the start position.
  SetStartPosition(board);
  const std::string fen = JoinFrom(args, 1);
  if (!fen.empty() && !ReadFen(fen, board)) {
    std::printf("invalid FEN: %s\n", fen.c_str());
    return false;
  }
  return true;
}

// Leaves per millisecond divided by 1000 is millions per second: 5,000,000 leaves in 250 ms are
// 20,000 per ms, shown as 20.0. The floor of 0.001 ms keeps a run too short to measure from
// dividing by zero.
void PrintSpeed(std::uint64_t leaves, double ms) {
  std::printf("leaves %llu  time %.0f ms  %.1f M leaves/s\n", static_cast<unsigned long long>(leaves), ms,
              leaves / (ms > 0.001 ? ms : 0.001) / 1000.0);
}

}  // namespace

int RunPerft(const Args& args) {
  int depth = 0;
  Board board;
  if (!ParseDepthAndPosition(args, "perft", depth, board)) return 1;
  const auto start = Clock::now();
  const std::uint64_t leaves = Perft(board, depth);
  PrintSpeed(leaves, MillisecondsSince(start));
  return 0;
}

// Lists the leaves under each move from Divide and adds them up for the total, with no separate
// Perft run. The clock is read after the loop, so the time shown includes printing the list.
int RunDivide(const Args& args) {
  int depth = 0;
  Board board;
  if (!ParseDepthAndPosition(args, "divide", depth, board)) return 1;
  const auto start = Clock::now();
  std::uint64_t total = 0;
  for (const MoveLeaves& entry : Divide(board, depth)) {
    std::printf("%-8s %llu\n", MoveText(entry.move).c_str(), static_cast<unsigned long long>(entry.leaves));
    total += entry.leaves;
  }
  PrintSpeed(total, MillisecondsSince(start));
  return 0;
}

}  // namespace korvel::tool
