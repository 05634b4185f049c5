#pragma once
// The ACF three-move ballots that open the games of a match. The file has one line per ballot,
// "<number> <move1> <move2> <move3> <ok|barred>"; barred lines are read and left out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"

namespace korvel::tool {

struct Ballot {
  int number = 0;    // the ACF number
  std::string text;  // the three moves as written, e.g. "9-13 22-17 13x22"
  Move moves[3] = {};
};

// Reads the playable ballots of a ballots file's text; `name` stands for the file in messages.
// Blank lines and lines starting with '#' are skipped. False with `error` naming the line when a
// line is malformed or a move is not legal in its place (the list is then empty), or when no
// playable ballot is left.
bool ReadBallotsText(std::string_view text, const std::string& name, std::vector<Ballot>& ballots,
                     std::string& error);

// The playable ballots of the file at `path`, or of the copy built into the tool when the path is
// empty. False with `error` set as ReadBallotsText does, or when the file cannot be read or is
// larger than 1 MB.
bool LoadBallots(const std::string& path, std::vector<Ballot>& ballots, std::string& error);

// The first `count` ballots, after a seeded shuffle when a seed is given (file order without).
std::vector<Ballot> ChooseBallots(const std::vector<Ballot>& ballots, int count,
                                  std::optional<std::uint64_t> seed);

}  // namespace korvel::tool
