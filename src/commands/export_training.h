#pragma once
// The exporttraining console command: turns PDN games into the nets' training data in the folder
// "NN" of the current folder.
#include <string>
#include <vector>

namespace korvel {

// `arguments` are the words after the command word: "--result-weight w", "--eval-scale S" and
// input file names. Exit code 0 when at least one game was read, none was skipped and every file
// was written; 1 otherwise (also after the usage text).
int RunExportTraining(const std::vector<std::string>& arguments);

}  // namespace korvel
