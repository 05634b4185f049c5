#pragma once
// Whole-file reads for the game readers.
#include <string>

namespace korvel {

// Reads the whole file into `text`. False when it cannot be opened or read (a folder, say);
// `text` is then left as it was.
bool ReadTextFile(const std::string& path, std::string& text);

}  // namespace korvel
