#pragma once
// The selfplay command: engine-against-engine games from random openings, written as annotated
// PDN for the training pipeline.
#include <string>
#include <vector>

namespace korvel {

// `arguments` are the words after "selfplay". Returns the exit code: 0 after a complete run.
int RunSelfPlay(const std::vector<std::string>& arguments);

}  // namespace korvel
