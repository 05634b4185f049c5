#pragma once
// The rescore command: replays recorded games and searches again the positions of a chosen
// piece-count range, replacing their stored evaluations; a run can take one part of N.
#include <string>
#include <vector>

namespace korvel {

// `arguments` are the words after "rescore". Returns the exit code: 0 after a complete run.
int RunRescore(const std::vector<std::string>& arguments);

}  // namespace korvel
