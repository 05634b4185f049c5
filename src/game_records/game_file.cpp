#include "game_records/game_file.h"

#include <cstdio>

#include "game_records/pdn_reader.h"
#include "game_records/text_file.h"
#include "game_records/transcript.h"

namespace korvel {

bool LoadGameFile(GameRecord& record, const std::string& path) {
  std::string text;
  if (!ReadTextFile(path, text)) return false;
  ReadPdnGame(record, text, nullptr);
  return true;
}

bool SaveGameFile(const GameRecord& record, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::string text = WriteTranscript(record);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return true;
}

}  // namespace korvel
