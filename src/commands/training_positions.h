#pragma once
// The training-position collector shared by the commands that read PDN collections: the quiet
// positions of every legal game, each with a target value between 0 (White wins) and 1 (Black
// wins).
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "game_records/skipped_games.h"

namespace korvel {

struct TrainingPosition {
  Board position;  // the position after a move of a game
  float label;     // 1.0 Black wins, 0.0 White wins, 0.5 a draw, or a blend with an evaluation
};

struct LabelSettings {
  float resultWeight = 0.5f;        // w: weight of the game result in a blended label
  float evalScale = 256.0f / 3.0f;  // S: the evaluation that maps to sigmoid(1)
  std::int32_t evalCount = 0;       // out: positions whose label used an evaluation
};

// What the collector could not use, for the commands that say so.
struct TrainingReadReport {
  SkippedGames skipped;                      // by reason
  std::vector<std::string> unreadableFiles;  // in the order given
};

// Reads every game of the files (unreadable files are passed over, and listed in `report` when
// one is given) and appends the position after each move, except positions where the side to
// move must capture and positions of fewer than 5 pieces. Labels are the game's result (0.5
// without a Result tag), blended with the evaluation of the move played next when
// `labelSettings` is given with a weight below 1. A game with an illegal move, with more moves
// than a game record holds or with a NUL byte is skipped whole. Returns the number of games read;
// `skippedOut` receives the number skipped.
int ReadTrainingPositions(const std::vector<std::string>& fileNames, std::vector<TrainingPosition>& positions,
                          int* skippedOut, LabelSettings* labelSettings,
                          TrainingReadReport* report = nullptr);

}  // namespace korvel
