/*
 * Recovers argument words with their boundaries intact. The kernel's copy of argv is cut into
 * words, rejoined with single blanks and compared with the tail; only equal text lets those words
 * be used. An unreadable copy yields no words, which leaves the split at blanks.
 */
#include "commands/command_arguments.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace korvel {
namespace {

// The process's argv from the kernel's copy: NUL-separated words.
std::vector<std::string> ProcessArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    // A last word without a closing NUL runs to the end.
    if (end == std::string::npos) end = all.size();
    words.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

std::vector<std::string> CommandArguments(const std::string& tail) {
  const std::vector<std::string> process = ProcessArguments();
  std::string joined;
  for (std::size_t i = 1; i < process.size(); ++i) {
    if (i > 1) joined += ' ';
    joined += process[i];
  }
  // Words 0 and 1, the program and the command word, are dropped.
  if (process.size() >= 2 && joined == tail) return {process.begin() + 2, process.end()};

  std::vector<std::string> words;
  std::istringstream in(tail);
  std::string word;
  while (in >> word) words.push_back(word);
  if (!words.empty()) words.erase(words.begin());  // the command word itself
  return words;
}

}  // namespace korvel
