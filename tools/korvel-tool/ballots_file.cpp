// Reading a ballots file, or the copy built into the tool.
#include <fstream>
#include <string_view>

#include "ballots.h"

// resources/three_move_ballots.txt, linked into the tool at build time.
extern "C" const unsigned char korvel_ballots[];
extern "C" const unsigned long long korvel_ballots_size;

namespace korvel::tool {
namespace {

constexpr std::size_t kMaxBallotFileBytes = 1 << 20;

}  // namespace

bool LoadBallots(const std::string& path, std::vector<Ballot>& ballots, std::string& error) {
  if (path.empty()) {
    const std::string_view text(reinterpret_cast<const char*>(korvel_ballots), korvel_ballots_size);
    return ReadBallotsText(text, "the built-in ballots", ballots, error);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Can't read the ballots file " + path;
    return false;
  }
  std::string text(kMaxBallotFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxBallotFileBytes) {
    error = "The ballots file " + path + " is larger than 1 MB";
    return false;
  }
  return ReadBallotsText(text, path, ballots, error);
}

}  // namespace korvel::tool
