#pragma once
#include <string>

namespace korvel {

// "bench [depth] [hashMB] [threads]": searches 19 fixed positions and prints nodes, time and
// speed; with one thread its node counts are the search's signature.
int RunBench(const std::string& tail);

}  // namespace korvel
