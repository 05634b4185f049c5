#pragma once
// The training data files: per phase X, "NN/XData.dat" (net 0's input vector of each position,
// one byte per input) and "NN/XLabels.dat" (its label as a little-endian 32-bit float), entries
// back to back. Each position is followed by its colour-flipped twin labelled 1 - L. Beside them
// goes net 0's structure file: its input count, layer count and each layer's outputs, one per line.
#include <string>
#include <vector>

#include "commands/training_positions.h"

namespace korvel {

class Net;

std::string TrainingDataPath(int phase);
std::string TrainingLabelsPath(int phase);

// Writes net 0's structure file at its structPath and the ten data files (a phase with no
// positions gets empty files). Returns the paths that could not be written completely; a data
// pair that failed while writing is removed, so no half-written pair is left to be trained on.
std::vector<std::string> WriteTrainingFiles(const Net& net0, const std::vector<TrainingPosition>& positions);

}  // namespace korvel
