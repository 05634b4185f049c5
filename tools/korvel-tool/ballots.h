#pragma once
// The ACF three-move ballots that open the games of a match. The file has one line per ballot,
// "<number> <move1> <move2> <move3> <ok|barred>"; barred lines are read and left out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/move.h"

namespace korvel::tool {

struct Ballot {
  int number = 0;    // the ACF number
  std::string text;  // the three moves as written, e.g. "9-13 22-17 13x22"
  Move moves[3] = {};
};

// Reads the playable ballots of a file (or, with an empty path, of the built-in copy). Blank lines
// and lines starting with '#' are skipped. False with `error` naming the line when a line is
// malformed or a move is not legal in its place.
bool ReadBallots(const std::string& path, std::vector<Ballot>& ballots, std::string& error);

// The first `count` ballots, after a seeded shuffle when a seed is given (file order without).
std::vector<Ballot> ChooseBallots(const std::vector<Ballot>& ballots, int count,
                                  std::optional<std::uint64_t> seed);

}  // namespace korvel::tool
