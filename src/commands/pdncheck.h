#pragma once
// The pdncheck console command: reads every game of PDN files as the training tools would and
// reports the games read, the games with an illegal move and the positions they hold.
#include <string>
#include <vector>

namespace korvel {

// `files` are the arguments after the command word. Exit code 0 when at least one game was
// read and none was skipped, else 1 (also after the usage text).
int RunPdnCheck(const std::vector<std::string>& files);

}  // namespace korvel
