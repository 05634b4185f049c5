#pragma once
// The nets file named by `korvel-tool engine --nets FILE`: the engine plays with exactly that
// file or not at all. Without this check a file it cannot read would leave it quietly on the
// built-in nets, and a match would then measure the wrong nets.
#include <string>

namespace korvel::tool {

// Before the engine starts: empty when the file can be opened, else the reason it cannot.
std::string NetsFileUnreadable(const std::string& path);

// After the engine started with netsFileName = path: empty when all nine nets came from that
// very file, else the reason they did not.
std::string NetsNotFromFile(const std::string& path);

}  // namespace korvel::tool
