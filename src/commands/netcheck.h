#pragma once
// The netcheck console command: replays PDN games and, for every position a net would evaluate,
// compares the incrementally updated first-layer accumulator with a full recomputation, writing
// one line per position (side to move, net, raw score, net 0's input bits of the position and of
// its colour-flipped twin).
#include <string>
#include <vector>

namespace korvel {

// `arguments` are the words after the command word: "<out.txt> <in.pdn> [more] [--max N]".
// Result 0 when no incremental update differed from its full recomputation, 1 otherwise and on
// every error (usage, unknown option, nets, output file, an input file that cannot be read).
int RunNetCheck(const std::vector<std::string>& arguments);

}  // namespace korvel
