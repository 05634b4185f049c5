#pragma once
// Test fixture: a PDN collection with one sound game and two that no tool may take as read: one
// longer than a game record holds, one with a NUL byte in its move text.
#include <filesystem>
#include <fstream>
#include <string>

namespace korvel::testing {

constexpr const char* kSoundGame =
    "[Event \"sound\"]\n[Result \"1-0\"]\n1. 11-15 23-19 2. 8-11 22-17 1-0\n\n";

// Two kings shuffling: every move legal, `plies` of them.
inline std::string ShufflingKingsGame(int plies) {
  std::string text = "[Event \"long\"]\n[FEN \"B:WK32:BK1.\"]\n";
  const char* cycle[] = {" 1-5", " 32-27", " 5-1", " 27-32"};
  for (int i = 0; i < plies; ++i) text += cycle[i % 4];
  return text + " 1/2-1/2\n\n";
}

inline std::string GameWithANulByte() {
  return std::string("[Event \"nul\"]\n1. 11-15 23-19") + '\0' + " 2. 8-11 22-17 0-1\n\n";
}

// Writes the sound game, a game of 2,048 plies and the game with a NUL byte to `path`.
inline void WriteDamagedCollection(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary) << kSoundGame << ShufflingKingsGame(2048) << GameWithANulByte();
}

}  // namespace korvel::testing
