/*
 * Turns command-line words into settings by means of a table that each command builds with chained
 * calls. The typed adders all end in Custom, which stores a name, a number of value words, a
 * description of what is accepted and a function that parses and stores. Read walks the words once
 * and stops at the first refusal, keeping its kind, word and message for ReadConsoleOptions to
 * print. The stored functions hold references to the caller's variables, which must therefore
 * still exist when Read runs. A value refused by a typed adder leaves its variable alone, but
 * options earlier on the line have been stored by then.
 */
#include "commands/option_reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "commands/console_output.h"

namespace korvel {
namespace {

// from_chars takes no "+"; a sign before another sign ("+-5") stays refused.
std::string_view WithoutPlus(std::string_view word) {
  // "+5" becomes "5", while a lone "+" is kept and then refused by from_chars.
  if (word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+') word.remove_prefix(1);
  return word;
}

// True only when the number fills the whole word: for "20x" from_chars reads 20 and stops at the
// "x", so the word is refused. `value` may have been written even then, which is why the callers
// parse into a local first.
template <typename Number>
bool ParseWhole(std::string_view word, Number& value) {
  word = WithoutPlus(word);
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  return error == std::errc() && stop == end;
}

// Fifteen significant digits hide the rounding of a double and drop trailing zeros, so 0.1 prints
// as "0.1" and 1 as "1".
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// "a whole number from 1 to 64", "... of at least 0" (up to the largest 64-bit number).
std::string WholeNumbers(long long min, long long max, const char* what = "a whole number") {
  std::string text = what;
  // Only the 64-bit limits count as open ends. An int range from 0 to INT_MAX is still spelled out
  // with both numbers.
  const bool bottom = min == LLONG_MIN;
  const bool top = max == LLONG_MAX;
  if (!bottom && !top) return text + " from " + std::to_string(min) + " to " + std::to_string(max);
  if (!bottom) return text + " of at least " + std::to_string(min);
  if (!top) return text + " of at most " + std::to_string(max);
  return text;
}

// "a number from 0 to 1", "a number above 0", "a number of at most 5", "a number".
std::string Numbers(double min, double max) {
  // Float's limits mark the open ends, so the bounds of the float and the double overloads of Real
  // both read as open when they are at or beyond them.
  const bool bottom = min <= std::numeric_limits<float>::lowest();
  const bool top = max >= std::numeric_limits<float>::max();
  // Catches a bound that only serves to exclude zero. With denorm_min and float's max, as
  // exporttraining passes for --eval-scale, the text is "a number above 0" instead of a tiny
  // figure.
  const bool aboveZero = min > 0 && min <= std::numeric_limits<float>::min();  // the smallest there is
  std::string text = "a number";
  if (aboveZero) text += " above 0";
  if (!bottom && !aboveZero) text += (top ? " of at least " : " from ") + Number(min);
  if (!top)
    text += (bottom || aboveZero ? (aboveZero ? " and at most " : " of at most ") : " to ") + Number(max);
  return text;
}

// The smallest time the search's limit holds without rounding it to 0.
constexpr double kFewestSeconds = std::numeric_limits<float>::min();

}  // namespace

bool ParseIntegerWord(std::string_view word, long long min, long long max, long long& value) {
  long long parsed = 0;
  if (!ParseWhole(word, parsed) || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

bool ParseIntWord(std::string_view word, int min, int max, int& value) {
  long long parsed = 0;
  // The bounds are ints, so a value that passes them fits the cast below.
  if (!ParseIntegerWord(word, min, max, parsed)) return false;
  value = static_cast<int>(parsed);
  return true;
}

// A number above the 64-bit maximum fails inside from_chars. So does "-1", since a minus sign is
// read only for signed types; it does not wrap round to a huge value.
bool ParseUnsigned64Word(std::string_view word, std::uint64_t& value) {
  std::uint64_t parsed = 0;
  if (!ParseWhole(word, parsed)) return false;
  value = parsed;
  return true;
}

// The finite test cannot be left to the bounds: each comparison with a NaN is false, so a NaN
// would pass both.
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

// Both "0" and "1e-40" are refused, the latter because it lies below float's smallest normal
// value.
bool ParseSecondsWord(std::string_view word, double& seconds, double max) {
  double parsed = 0;
  if (!ParseRealWord(word, kFewestSeconds, max, parsed)) return false;
  seconds = parsed;
  return true;
}

// `take` receives a pointer to exactly valueCount words and must read no further. `expected` is
// the text shown in brackets after a bad value. If a name is added twice, Read finds the first
// entry.
OptionReader& OptionReader::Custom(std::string name, int valueCount, std::string expected,
                                   std::function<bool(const std::string* values)> take) {
  options_.push_back({std::move(name), valueCount, std::move(expected), std::move(take)});
  return *this;
}

OptionReader& OptionReader::Integer(std::string name, int& value, int min, int max) {
  return Custom(std::move(name), 1, WholeNumbers(min, max),
                [&value, min, max](const std::string* v) { return ParseIntWord(v[0], min, max, value); });
}

OptionReader& OptionReader::Integer(std::string name, long long& value, long long min, long long max) {
  return Custom(std::move(name), 1, WholeNumbers(min, max),
                [&value, min, max](const std::string* v) { return ParseIntegerWord(v[0], min, max, value); });
}

OptionReader& OptionReader::IntegerPair(std::string name, int& first, int& second, int min, int max) {
  return Custom(std::move(name), 2,
                WholeNumbers(min, max, "two whole numbers") + ", the first not above the second",
                [&first, &second, min, max](const std::string* v) {
                  int a = 0, b = 0;
                  // Both words are parsed before either variable is set, so "5 3" changes neither.
                  // Equal numbers are accepted.
                  if (!ParseIntWord(v[0], min, max, a) || !ParseIntWord(v[1], min, max, b) || a > b)
                    return false;
                  first = a;
                  second = b;
                  return true;
                });
}

OptionReader& OptionReader::Unsigned64(std::string name, std::uint64_t& value) {
  return Custom(std::move(name), 1, "a whole number from 0 to " + std::to_string(UINT64_MAX),
                [&value](const std::string* v) { return ParseUnsigned64Word(v[0], value); });
}

OptionReader& OptionReader::Real(std::string name, double& value, double min, double max) {
  return Custom(std::move(name), 1, Numbers(min, max),
                [&value, min, max](const std::string* v) { return ParseRealWord(v[0], min, max, value); });
}

OptionReader& OptionReader::Real(std::string name, float& value, float min, float max) {
  return Custom(std::move(name), 1, Numbers(min, max), [&value, min, max](const std::string* v) {
    double parsed = 0;
    // The first parse only demands a finite double; the bounds wait for the rounded value. With a
    // lower bound of 0.1f, the word "0.1" as a double lies just below the bound, but as a float it
    // equals it and is accepted.
    if (!ParseRealWord(v[0], std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
                       parsed))
      return false;
    // The range holds for the value as it is kept: 1e-50 is 0 as a float, 1e300 infinite.
    const float kept = static_cast<float>(parsed);
    if (!std::isfinite(kept) || kept < min || kept > max) return false;
    value = kept;
    return true;
  });
}

OptionReader& OptionReader::Seconds(std::string name, double& seconds, double max) {
  return Custom(std::move(name), 1, "a number of seconds above 0 and at most " + Number(max),
                [&seconds, max](const std::string* v) { return ParseSecondsWord(v[0], seconds, max); });
}

OptionReader& OptionReader::Depth(std::string name, int& depth) {
  return Custom(std::move(name), 1, WholeNumbers(1, kMaxCommandDepth),
                [&depth](const std::string* v) { return ParseDepthWord(v[0], depth); });
}

// When an empty word is not allowed, Read reports it as a missing value rather than a bad one.
OptionReader& OptionReader::Text(std::string name, std::string& value, bool emptyAllowed) {
  return Custom(std::move(name), 1, "a word", [&value, emptyAllowed](const std::string* v) {
    if (v[0].empty() && !emptyAllowed) return false;
    value = v[0];
    return true;
  });
}

OptionReader& OptionReader::OnOff(std::string name, bool& value) {
  return Custom(std::move(name), 1, "on or off", [&value](const std::string* v) {
    // The match is exact, so "ON" or "1" is refused rather than taken as off.
    if (v[0] != "on" && v[0] != "off") return false;
    value = v[0] == "on";
    return true;
  });
}

// Takes no value word and can only set the variable to true, so the caller has to start it at
// false.
OptionReader& OptionReader::Switch(std::string name, bool& value) {
  return Custom(std::move(name), 0, "", [&value](const std::string*) {
    value = true;
    return true;
  });
}

// A later call replaces the earlier function. When `take` returns false, Read refuses the word as
// unexpected, as it does for a plain word when no function was set.
OptionReader& OptionReader::Plain(std::function<bool(const std::string&)> take) {
  plain_ = std::move(take);
  return *this;
}

// Words with a leading "-" that match no option, and an option too near the end for its values,
// then go to the plain function: a closing "--eval-scale" counts as a file name in exporttraining.
OptionReader& OptionReader::EveryOtherWordIsPlain() {
  everyOtherWordIsPlain_ = true;
  return *this;
}

// Returns false so that Read can record the fault and leave in one statement.
bool OptionReader::Refuse(OptionFault fault, const std::string& word, std::string problem) {
  fault_ = fault;
  word_ = word;
  problem_ = std::move(problem);
  return false;
}

// A reader can be used again: the fault and the list of given options start afresh, while the
// caller's variables keep what an earlier read stored.
bool OptionReader::Read(const std::vector<std::string>& arguments) {
  fault_ = OptionFault::kNone;
  given_.clear();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto found = std::find_if(options_.begin(), options_.end(),
                                    [&](const Option& option) { return option.name == argument; });
    const Option* option = found == options_.end() ? nullptr : &*found;
    // The last value word must exist: with three arguments, a one-value option at index 1 passes
    // (2 < 3) and one at index 2 does not. A value may begin with "-", so "--max -5" reaches the
    // parser and is refused there by its range.
    if (option && i + option->valueCount < arguments.size()) {
      const std::string* values = arguments.data() + i + 1;
      given_.push_back(option->name);
      if (!option->take(values)) {
        std::string shown;
        bool empty = true;
        for (int k = 0; k < option->valueCount; ++k) {
          shown += (k ? " " : "") + values[k];
          // Stays true only if every value word is empty; a pair with one empty word is reported
          // as a bad value.
          empty &= values[k].empty();
        }
        // An empty word ('') is a value left out.
        return Refuse(OptionFault::kBadValue, argument,
                      empty ? argument + " needs a value"
                            : "bad value for " + argument + ": " + shown + " (" + option->expected + ")");
      }
      // Steps over the values; the loop's own increment steps over the option. A pair at index 1
      // continues at index 4.
      i += option->valueCount;
      continue;
    }
    if (!everyOtherWordIsPlain_) {
      if (option)
        return Refuse(OptionFault::kMissingValue, argument,
                      argument + (option->valueCount == 1 ? " needs a value" : " needs two values"));
      // An empty word is left to the plain function, while a lone "-" counts as an unknown option.
      if (!argument.empty() && argument[0] == '-')
        return Refuse(OptionFault::kUnknown, argument, "unknown option " + argument);
    }
    if (!plain_ || !plain_(argument))
      return Refuse(OptionFault::kUnknown, argument, "unexpected argument " + argument);
  }
  return true;
}

// Tells an option that was written out from a default that happens to have the same value.
bool OptionReader::Given(std::string_view name) const {
  return std::find(given_.begin(), given_.end(), name) != given_.end();
}

// `named` checks that the needed plain words were there and is asked only after a successful read,
// when the caller's variables are filled.
bool ReadConsoleOptions(OptionReader& reader, const std::vector<std::string>& arguments, const char* usage,
                        const std::function<bool()>& named) {
  if (reader.Read(arguments)) {
    if (named()) return true;
    PrintOut("%s", usage);
  } else if (reader.fault() == OptionFault::kBadValue) {
    PrintOut("%s\n%s", reader.problem().c_str(), usage);
  } else {
    PrintOut("unknown option %s\n", reader.word().c_str());
  }
  return false;
}

}  // namespace korvel
