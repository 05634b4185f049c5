#pragma once
// The ACF three-move ballots that open the games of a match: the playable ones of a ballots file
// (collections/ballots.h reads the deck; barred lines are left out here).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collections/ballots.h"

namespace korvel::tool {

using ::korvel::Ballot;

// Reads the playable ballots of a ballots file's text; `name` stands for the file in messages.
// False with `error` naming the line when a line is malformed or a move is not legal in its place
// (the list is then empty), or when no playable ballot is left.
bool ReadBallotsText(std::string_view text, const std::string& name, std::vector<Ballot>& ballots,
                     std::string& error);

// The playable ballots of the file at `path`, or of the copy built into the program when the path
// is empty. False with `error` set as ReadBallotsText does, or when the file cannot be read or is
// larger than 1 MB.
bool LoadBallots(const std::string& path, std::vector<Ballot>& ballots, std::string& error);

// The first `count` ballots, after a seeded shuffle when a seed is given (file order without).
std::vector<Ballot> ChooseBallots(const std::vector<Ballot>& ballots, int count,
                                  std::optional<std::uint64_t> seed);

}  // namespace korvel::tool
