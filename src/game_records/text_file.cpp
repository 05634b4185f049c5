#include "game_records/text_file.h"

#include <cstdio>

namespace korvel {

bool ReadTextFile(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  std::string contents;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  text = std::move(contents);
  return true;
}

}  // namespace korvel
