#pragma once
// Whole-file reads for the game readers.
#include <cstddef>
#include <string>

namespace korvel {

// Reads the whole file into `text`. False when it cannot be opened or read (a folder, say);
// `text` is then left as it was.
bool ReadTextFile(const std::string& path, std::string& text);

// The same for a file the user picked in the window, which must not hang it: only a regular file
// is opened (a named pipe would wait for a writer, a device might never end), and one larger than
// `maxBytes` is not read. On failure `problem` says why, as words that follow the path
// ("is a folder", "doesn't exist"), and `text` is left as it was.
bool ReadRegularTextFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& problem);

}  // namespace korvel
