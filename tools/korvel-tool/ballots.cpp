/*
 * Turns the text of a ballots file into checked openings and picks the ones to be played.
 * ReadBallotsText splits the text into lines and hands each to ReadBallotLine, which plays the
 * three moves on a board from the start position, so a ballot that gets through is known to be
 * legal. ChooseBallots works on a copy of that list and leaves the caller's unchanged.
 */
#include "ballots.h"

#include <sstream>

#include "board/apply_move.h"
#include "commands/random_generator.h"
#include "legal_move_text.h"

namespace korvel::tool {
namespace {

// One line's ballot; the reason when the line is unusable. `playable` is false for barred lines.
std::string ReadBallotLine(const std::string& line, Ballot& ballot, bool& playable) {
  std::istringstream words(line);
  std::string number, moves[3], status, extra;
  // Needs exactly five words: reading a sixth must fail.
  if (!(words >> number >> moves[0] >> moves[1] >> moves[2] >> status) || (words >> extra))
    return "expected <number> <move1> <move2> <move3> <ok|barred>";
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  // A number with trailing characters, such as "12a", leaves end short of the terminator; one too
  // large for long is clamped by strtol and then fails the range test.
  if (*end != '\0' || value < 1 || value > 100000) return "bad ballot number " + number;
  if (status != "ok" && status != "barred") return "the last word must be ok or barred, not " + status;
  ballot.number = static_cast<int>(value);
  ballot.text = moves[0] + " " + moves[1] + " " + moves[2];
  playable = status == "ok";
  Board board;
  SetStartPosition(board);
  for (int i = 0; i < 3; ++i) {
    std::string why;
    // Each move is looked up in the position left by the ones before it, so their order matters.
    // Barred ballots go through this check as well.
    if (!FindLegalMove(board, moves[i], ballot.moves[i], why)) return why + " " + moves[i];
    ApplyMove(board, ballot.moves[i]);
  }
  return "";
}

}  // namespace

bool ReadBallotsText(std::string_view text, const std::string& name, std::vector<Ballot>& ballots,
                     std::string& error) {
  ballots.clear();
  std::istringstream lines{std::string(text)};
  int lineNumber = 0;
  for (std::string line; std::getline(lines, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
      continue;
    Ballot ballot;
    bool playable = false;
    const std::string problem = ReadBallotLine(line, ballot, playable);
    if (!problem.empty()) {
      error = name + " line " + std::to_string(lineNumber) + ": " + problem;
      ballots.clear();
      return false;
    }
    if (playable) ballots.push_back(ballot);
  }
  if (ballots.empty()) {
    error = name + " holds no playable (ok) ballot";
    return false;
  }
  return true;
}

std::vector<Ballot> ChooseBallots(const std::vector<Ballot>& ballots, int count,
                                  std::optional<std::uint64_t> seed) {
  std::vector<Ballot> order = ballots;
  if (seed) {
    // Fisher-Yates with the program's own draws, so a seed gives the same order everywhere.
    RandomGenerator random(*seed);
    // Going down from the end, slot i - 1 is settled in each step; four ballots take three swaps,
    // for i = 4, 3 and 2.
    for (std::size_t i = order.size(); i > 1; --i)
      std::swap(order[i - 1], order[MultiplyAndReject(i, [&] { return random.Next(); })]);
  }
  // A count of 0 or less, or one beyond the list's size, keeps every ballot.
  if (count > 0 && static_cast<std::size_t>(count) < order.size())
    order.resize(static_cast<std::size_t>(count));
  return order;
}

}  // namespace korvel::tool
