#include "match_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace korvel::tool {
namespace {

bool ReadInt(const std::string& text, long low, long high, int& value) {
  char* end = nullptr;
  errno = 0;
  const long read = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || read < low || read > high) return false;
  value = static_cast<int>(read);
  return true;
}

bool ReadSeconds(const std::string& text, double high, double& value) {
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(read) || read <= 0 || read > high) return false;
  value = read;
  return true;
}

bool ReadSeed(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long read = std::strtoull(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0) return false;
  value = read;
  return true;
}

bool ReadOnOff(const std::string& text, bool& value) {
  if (text != "on" && text != "off") return false;
  value = text == "on";
  return true;
}

}  // namespace

const char* const kMatchUsage =
    "usage: korvel-tool match [--a-nets FILE | --a-cmd CMD] [--b-nets FILE | --b-cmd CMD]\n"
    "         [--openings N] [--seed S] [--time T | --depth D | --tc BASE+INC] [--concurrency K] [--pdn FILE]\n"
    "         [--ballots FILE] [--max-plies N] [--hash MB] [--move-timeout S] [--a-name NAME] [--b-name "
    "NAME]\n"
    "         [--a-book on|off] [--b-book on|off]\n";

bool ParseMatchOptions(const Args& args, MatchOptions& options, std::string& error) {
  bool timeGiven = false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) {
      error = option.rfind("--", 0) == 0 ? option + " needs a value" : "unexpected argument " + option;
      return false;
    }
    const std::string& value = args[i + 1];
    bool good = true;
    if (option == "--a-nets")
      options.a.netsFile = value;
    else if (option == "--b-nets")
      options.b.netsFile = value;
    else if (option == "--a-cmd")
      options.a.command = value;
    else if (option == "--b-cmd")
      options.b.command = value;
    else if (option == "--a-book" || option == "--b-book")
      good = ReadOnOff(value, (option == "--a-book" ? options.a : options.b).book);
    else if (option == "--a-name")
      options.a.name = value;
    else if (option == "--b-name")
      options.b.name = value;
    else if (option == "--openings")
      good = ReadInt(value, 1, 100000, options.openings);
    else if (option == "--seed") {
      std::uint64_t seed = 0;
      good = ReadSeed(value, seed);
      options.seed = seed;
    } else if (option == "--time")
      good = timeGiven = ReadSeconds(value, 3600, options.seconds);
    else if (option == "--depth")
      good = ReadInt(value, 1, 64, options.depth);
    else if (option == "--tc")
      good = ParseTimeControl(value, options.clock);
    else if (option == "--concurrency")
      good = ReadInt(value, 1, 64, options.concurrency);
    else if (option == "--pdn")
      options.pdnFile = value;
    else if (option == "--ballots")
      options.ballotsFile = value;
    else if (option == "--max-plies")
      good = ReadInt(value, 3, 2000, options.maxPlies);
    else if (option == "--hash")
      good = ReadInt(value, 1, 65536, options.hashMegabytes);
    else if (option == "--move-timeout")
      good = ReadSeconds(value, 86400, options.moveTimeout);
    else {
      error = "unknown option " + option;
      return false;
    }
    if (!good) {
      error = "bad value for " + option + ": " + value;
      return false;
    }
    if (value.empty() && option != "--a-name" && option != "--b-name") {
      error = option + " needs a value";
      return false;
    }
  }
  if (timeGiven && options.depth > 0) {
    error = "give either --time or --depth, not both";
    return false;
  }
  if (options.clock.Timed() && (timeGiven || options.depth > 0)) {
    error = "give either --tc or a time or depth per move, not both";
    return false;
  }
  for (const MatchSide* side : {&options.a, &options.b}) {
    if (side->book && !side->command.empty()) {
      error = std::string("--") + (side == &options.a ? "a" : "b") + "-book is for the program's own engine, not --" +
              (side == &options.a ? "a" : "b") + "-cmd";
      return false;
    }
    if (!side->netsFile.empty() && !side->command.empty()) {
      error = std::string("give either --") + (side == &options.a ? "a" : "b") + "-nets or --" +
              (side == &options.a ? "a" : "b") + "-cmd, not both";
      return false;
    }
  }
  return true;
}

double MoveTimeoutSeconds(const MatchOptions& options) {
  if (options.moveTimeout > 0) return options.moveTimeout;
  return options.depth > 0 ? 60.0 : 10 * options.seconds + 5;
}

}  // namespace korvel::tool
