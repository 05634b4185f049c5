#pragma once
// Where the nets come from at start-up, in this order: text nets when "NN/CheckersPerspective.txt"
// exists (it always wins); else the nets file "engines/<fileName>" or "<fileName>"; else, when no
// file was found or the one found is unreadable before its perspective nets, the built-in copy.
// Nothing is printed: failures show as unloaded nets and in the set's source label ("NN text
// nets", the file's path, "built in", or "built in (<path> isn't a nets file 2.4 reads)").
#include <string>

#include "nn/checkersNN.h"

namespace korvel {

constexpr const char* kTextNetConfigPath = "NN/CheckersPerspective.txt";
constexpr const char* kNetsFileName = "Nets24.knn";

// Replaces the set with nine nets (some possibly unloaded), prepared for the forward pass.
// Returns the number of nets loaded; nets.outOfMemory tells a failed allocation from a missing or
// damaged file.
int LoadNets(NetSet& nets, const std::string& fileName = kNetsFileName);

}  // namespace korvel
