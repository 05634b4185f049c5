#pragma once
// The phases the training data is split into, one pair of files each. They are the net phases
// with all-king positions left out, numbered in the order the training files were introduced.
#include "board/board.h"
#include "nn/net_choice.h"

namespace korvel {

constexpr int kNoTrainingPhase = -1;  // no men on the board: written to no file
constexpr int kTrainingPhaseCount = 5;

// Indexed by the training phase: the net phase it holds.
constexpr Phase kTrainingPhases[kTrainingPhaseCount] = {kPhaseEarly, kPhaseMid, kPhaseEnd, kPhaseLateEnd,
                                                        kPhaseEarlyMid};

// Indexed by the training phase: the stem of its file names in "NN/".
constexpr const char* kTrainingPhaseNames[kTrainingPhaseCount] = {
    kPhaseStems[kTrainingPhases[0]], kPhaseStems[kTrainingPhases[1]], kPhaseStems[kTrainingPhases[2]],
    kPhaseStems[kTrainingPhases[3]], kPhaseStems[kTrainingPhases[4]]};

// The training phase of the board's net phase (PhaseOf), kNoTrainingPhase for all kings.
int TrainingPhase(const Board& board);

}  // namespace korvel
