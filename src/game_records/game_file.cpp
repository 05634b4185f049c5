#include "game_records/game_file.h"

#include <sys/stat.h>

#include "game_records/pdn_reader.h"
#include "game_records/text_file.h"
#include "game_records/transcript.h"
#include "platform/replacing_file.h"

namespace korvel {

bool LoadGameFile(GameRecord& record, const std::string& path, std::string& problem) {
  std::string text;
  if (!ReadRegularTextFile(path, kMaxGameFileBytes, text, problem)) return false;
  ReadPdnGame(record, text, nullptr);
  return true;
}

bool SaveGameFile(const GameRecord& record, const std::string& path) {
  // Only a file is replaced: a named pipe would be written in place and wait for a reader.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return false;
  const std::string text = WriteTranscript(record);
  return WriteWholeFile(path, text.data(), text.size());
}

}  // namespace korvel
