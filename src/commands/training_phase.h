#pragma once
// The phases the training data is split into, one pair of files each. They are the net phases
// with all-king positions left out, numbered in the order the training files were introduced.
#include "board/board.h"

namespace korvel {

constexpr int kNoTrainingPhase = -1;  // no men on the board: written to no file
constexpr int kTrainingPhaseCount = 5;

// Indexed by the phase value: the stem of the phase's file names in "NN/".
constexpr const char* kTrainingPhaseNames[kTrainingPhaseCount] = {
    "CheckersEarly", "CheckersMid", "CheckersEnd", "CheckersLateEnd", "CheckersEarlyMid"};

// With p the total piece count, tested in this order: no men -1; p < 7 3 (LateEnd);
// p 7 or 8 2 (End); a king present 1 (Mid); p <= 16 4 (EarlyMid); else 0 (Early).
int TrainingPhase(const Board& board);

}  // namespace korvel
