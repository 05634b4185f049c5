#pragma once
// Test helpers for the annotated games that selfplay and rescore write: each game of a file with
// its tags, its text and its record as the PDN reader takes it back.
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "support/process.h"

namespace korvel::testing {

struct WrittenGame {
  std::string text;
  std::map<std::string, std::string> tags;
  std::unique_ptr<GameRecord> record;  // 12 KB each: on the heap
  bool legal = false;                  // every move read back as a legal move
};

inline std::vector<WrittenGame> ReadWrittenGames(const std::filesystem::path& file) {
  std::vector<WrittenGame> games;
  static const std::regex tag(R"re(\[(\w+) "([^"]*)"\])re");
  for (const std::string& text : SplitPdnGames(ReadWholeFile(file))) {
    WrittenGame game;
    game.text = text;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it)
      game.tags[(*it)[1]] = (*it)[2];
    game.record = std::make_unique<GameRecord>();
    ResetGame(*game.record);
    game.legal = ReadPdnGame(*game.record, text, nullptr);
    games.push_back(std::move(game));
  }
  return games;
}

// The lines of a command's output, without their line ends.
inline std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace korvel::testing
