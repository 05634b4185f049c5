/*
 * Carries games between PDN files and game records; a read that fails leaves the caller's record
 * as it was. OpenGameFile takes in the whole text and lists its games, and ReadGameOfFile then
 * cuts one out by its entry's offset and length, so a GameFileContents must keep its text and list
 * matched. ReadLegalPartOfGame serves games that stop at an illegal move. Saving goes through the
 * transcript text.
 */
#include "game_records/game_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "game_records/pdn_reader.h"
#include "game_records/text_file.h"
#include "game_records/transcript.h"
#include "platform/replacing_file.h"

namespace korvel {

bool OpenGameFile(const std::string& path, GameFileContents& file, std::string& message) {
  std::string text, problem;
  if (!ReadRegularTextFile(path, kMaxGameFileBytes, text, problem)) {
    message = "Couldn't read " + path + ": it " + problem;
    return false;
  }
  // No text file holds a NUL byte: this is some other kind of file, or a damaged one.
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) {
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    message = "Couldn't load " + path + ": line " + std::to_string(line) + " holds a NUL byte, so it is no PDN text";
    return false;
  }
  std::vector<PdnGameEntry> games = ListPdnGames(text);
  if (games.empty()) {
    message = "Couldn't load " + path + ": it holds no PDN game";
    return false;
  }
  // Filled only after every check, so a failed open keeps the earlier contents. The entries hold
  // offsets rather than views, and stay valid when the text is moved.
  file.path = path;
  file.text = std::move(text);
  file.games = std::move(games);
  return true;
}

bool ReadGameOfFile(const GameFileContents& file, std::size_t index, GameRecord& record, std::string& message) {
  if (index >= file.games.size()) {
    message = "Couldn't load " + file.path + ": it has no game " + std::to_string(index + 1);
    return false;
  }
  const PdnGameEntry& entry = file.games[index];
  const std::string_view text = std::string_view(file.text).substr(entry.offset, entry.length);
  // The reader resets and fills its target as it goes, so it works on a separate record that is
  // copied out only on success.
  auto scratch = std::make_unique<GameRecord>();
  std::size_t stop = 0;
  std::string positionProblem;
  const PdnGameStatus status = ReadWholePdnGame(*scratch, text, nullptr, stop, &positionProblem);
  if (status != PdnGameStatus::kRead) {
    const auto firstLine = 1 + std::count(file.text.begin(), file.text.begin() + entry.offset, '\n');
    message = "Couldn't load " + file.path + ": game " + std::to_string(entry.number) + ", " +
              DescribePdnStop(status, *scratch, text, stop, positionProblem, static_cast<int>(firstLine));
    return false;
  }
  record = *scratch;
  return true;
}

bool ReadLegalPartOfGame(std::string_view text, GameRecord& record) {
  auto scratch = std::make_unique<GameRecord>();
  std::size_t stop = 0;
  if (ReadWholePdnGame(*scratch, text, nullptr, stop) != PdnGameStatus::kIllegalMove) return false;
  // The reader hands over the tags and result it found even when it stops early, so both endings
  // must be cleared here.
  scratch->result.reset();
  scratch->tags.termination.clear();
  record = *scratch;
  return true;
}

bool ReadLegalPartOfGame(const GameFileContents& file, std::size_t index, GameRecord& record) {
  if (index >= file.games.size()) return false;
  const PdnGameEntry& entry = file.games[index];
  return ReadLegalPartOfGame(std::string_view(file.text).substr(entry.offset, entry.length), record);
}

bool LoadGameFile(GameRecord& record, const std::string& path, std::string& message) {
  GameFileContents file;
  // Index 0 exists whenever the open succeeds, since a file without games is refused there.
  return OpenGameFile(path, file, message) && ReadGameOfFile(file, 0, record, message);
}

bool SaveGameFile(const GameRecord& record, const std::string& path) {
  // Only a file is replaced: a named pipe would be written in place and wait for a reader.
  struct stat status {};
  // A failing stat is let through, because a new save has no file yet.
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return false;
  const std::string text = WriteTranscript(record);
  return WriteWholeFile(path, text.data(), text.size());
}

// Only the part after the last slash is examined, so "a.b/game" becomes "a.b/game.pdn" and ".game"
// becomes ".game.pdn". "game.v2" stays as it is, and so does a path ending in a slash, which has
// no file name.
std::string WithPdnExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // A leading dot names a hidden file, not an extension.
  const std::size_t dot = name.rfind('.');
  if (name.empty() || (dot != std::string::npos && dot > 0)) return path;
  return path + ".pdn";
}

}  // namespace korvel
