#pragma once
// Checks on the files named on a command line, made before a command writes anything.
#include <string>
#include <vector>

namespace korvel {

// The input that is the output file itself (the same name, or another path to the same file),
// else null. Such a run would replace an input with results computed from it.
const std::string* InputThatIsTheOutput(const std::string& output, const std::vector<std::string>& inputs);

// The first input that cannot be opened for reading, or that is a folder, else null. Nothing is
// read, so a pipe given as an input keeps its data.
const std::string* UnreadableInput(const std::vector<std::string>& inputs);

}  // namespace korvel
