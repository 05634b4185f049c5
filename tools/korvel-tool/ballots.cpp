/*
 * Turns a ballot deck, from text or a path, into the list of ballots to use. Both loaders pass the
 * deck reader's result through one filter, so a successful load leaves at least one ballot.
 */
#include "ballots.h"

#include <algorithm>

#include "commands/random_generator.h"

namespace korvel::tool {
namespace {

// The deck without its barred ballots; false when none is left.
bool KeepPlayable(bool read, const std::string& name, std::vector<Ballot>& ballots, std::string& error) {
  // The deck reader's own message in `error` stays as it is.
  if (!read) return false;
  std::erase_if(ballots, [](const Ballot& ballot) { return ballot.barred; });
  if (ballots.empty()) {
    error = name + " holds no playable (ok) ballot";
    return false;
  }
  return true;
}

}  // namespace

bool ReadBallotsText(std::string_view text, const std::string& name, std::vector<Ballot>& ballots,
                     std::string& error) {
  return KeepPlayable(ReadBallotDeck(text, name, ballots, error), name, ballots, error);
}

bool LoadBallots(const std::string& path, std::vector<Ballot>& ballots, std::string& error) {
  return KeepPlayable(LoadBallotDeck(path, ballots, error), path.empty() ? "the built-in ballots" : path, ballots,
                      error);
}

std::vector<Ballot> ChooseBallots(const std::vector<Ballot>& ballots, int count,
                                  std::optional<std::uint64_t> seed) {
  std::vector<Ballot> order = ballots;
  if (seed) {
    // Fisher-Yates with the program's own draws, so a seed gives the same order everywhere.
    RandomGenerator random(*seed);
    // With 3 ballots i is 3, then 2: two swaps. An empty or single-ballot list draws nothing.
    for (std::size_t i = order.size(); i > 1; --i)
      std::swap(order[i - 1], order[MultiplyAndReject(i, [&] { return random.Next(); })]);
  }
  // A count of 0 or less, or beyond the list, keeps every ballot. The cut follows the shuffle, so
  // a seed also decides which ballots remain.
  if (count > 0 && static_cast<std::size_t>(count) < order.size())
    order.resize(static_cast<std::size_t>(count));
  return order;
}

}  // namespace korvel::tool
