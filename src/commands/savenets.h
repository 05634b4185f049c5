#pragma once
// The savenets console command: writes the loaded nets as one binary nets file, so that text
// nets become a file the program can carry or load.
#include <string>
#include <vector>

namespace korvel {

// `arguments` are the words after the command word: "<out.knn>". Result 0 when the file was
// written, 1 on every error (usage, nets not loaded, nets not in the file's form, no file).
int RunSaveNets(const std::vector<std::string>& arguments);

}  // namespace korvel
