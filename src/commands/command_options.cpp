/*
 * Sorts a command's words into options and plain arguments, and turns number words into checked
 * values. The number readers share one path: ParseWhole converts the text, then the caller tests
 * the range and writes its output last, so a refused word leaves the old setting in place.
 */
#include "commands/command_options.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "commands/console_output.h"

namespace korvel {
namespace {

// from_chars takes no "+"; a sign before another sign ("+-5") stays refused.
std::string_view WithoutPlus(std::string_view word) {
  if (word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+') word.remove_prefix(1);
  return word;
}

// May change `value` even when it returns false: "10k" stores 10 and then fails because the
// reading stopped at the "k". That is why the callers parse into a local first.
template <typename Number>
bool ParseWhole(std::string_view word, Number& value) {
  word = WithoutPlus(word);
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  return error == std::errc() && stop == end;
}

}  // namespace

bool ParseCommandOptions(const std::vector<std::string>& arguments, const std::vector<CommandOption>& options,
                         const std::function<bool(const std::string&)>& plain) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const CommandOption* option = nullptr;
    // If two options share a name, the later one in the list wins.
    for (const CommandOption& candidate : options)
      if (argument == candidate.name) option = &candidate;
    bool accepted;
    if (option) {
      // The last value must still lie inside the list: with 4 arguments and a one-value option at
      // index 3, 3 + 1 < 4 is false and the option is refused. Values aren't inspected here, so a
      // word beginning with "-" can be one.
      accepted = i + option->valueCount < arguments.size();
      if (accepted) {
        option->take(arguments.data() + i + 1);
        i += option->valueCount;
      }
    } else {
      // An empty argument has no first character to test and goes to `plain`.
      accepted = (argument.empty() || argument[0] != '-') && plain(argument);
    }
    if (!accepted) {
      PrintOut("unknown option %s\n", argument.c_str());
      return false;
    }
  }
  return true;
}

bool ParseIntegerWord(std::string_view word, long long min, long long max, long long& value) {
  long long parsed = 0;
  if (!ParseWhole(word, parsed) || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

bool ParseIntWord(std::string_view word, int min, int max, int& value) {
  long long parsed = 0;
  if (!ParseIntegerWord(word, min, max, parsed)) return false;
  // The cast loses nothing, since the range test used int bounds.
  value = static_cast<int>(parsed);
  return true;
}

// from_chars takes no minus sign for an unsigned type, so "-1" is refused rather than wrapped to a
// huge number.
bool ParseUnsigned64Word(std::string_view word, std::uint64_t& value) {
  std::uint64_t parsed = 0;
  if (!ParseWhole(word, parsed)) return false;
  value = parsed;
  return true;
}

bool ParseRealWord(std::string_view word, double min, double max, double& value) {
  double parsed = 0;
  // from_chars reads "inf" and "nan" as numbers; neither is a usable setting.
  if (!ParseWhole(word, parsed) || !std::isfinite(parsed) || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

bool ParseDepthWord(std::string_view word, int& depth) {
  return ParseIntWord(word, 1, kMaxCommandDepth, depth);
}

bool ParseSecondsWord(std::string_view word, double& seconds) {
  double parsed = 0;
  // ParseRealWord includes its lower bound, so zero needs a test of its own.
  if (!ParseRealWord(word, 0.0, kMaxCommandSeconds, parsed) || !(parsed > 0)) return false;
  seconds = parsed;
  return true;
}

}  // namespace korvel
