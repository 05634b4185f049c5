#pragma once
// The option words of the console commands that search (selfplay, rescore): each option matches
// a whole argument and takes a fixed number of values from the arguments after it; the other
// arguments are plain (file names). Also the one reader of numbers given on a command line, used
// by every console command and korvel-tool.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct CommandOption {
  const char* name;  // "--games"
  int valueCount;    // 0, 1 or 2
  std::function<void(const std::string* values)> take;
};

// Goes through `arguments` left to right. An argument that is no option and does not begin with
// "-" goes to `plain`, which may refuse it by returning false. An argument beginning with "-"
// that is no option, an option whose values run past the end, or a refused plain argument
// prints "unknown option %s\n" with that argument and makes the result false.
bool ParseCommandOptions(const std::vector<std::string>& arguments, const std::vector<CommandOption>& options,
                         const std::function<bool(const std::string&)>& plain);

// Numbers from the command line. The whole word must be the number: "2O", "10k", " 5", "" are
// refused, as are values outside [min, max], "nan", "inf" and reals that overflow ("1e999"), so
// that a slip is reported instead of running with 0, 2 or an endless limit. A leading "+" is
// allowed. True and `value` set when the word is usable; `value` is untouched otherwise.
bool ParseIntegerWord(std::string_view word, long long min, long long max, long long& value);
bool ParseIntWord(std::string_view word, int min, int max, int& value);
bool ParseUnsigned64Word(std::string_view word, std::uint64_t& value);
bool ParseRealWord(std::string_view word, double min, double max, double& value);

// The search limits every command accepts, as the engine tool does: a depth of 1 to 64 (the
// table's depth field holds no more) and a time above 0 and at most 1,000,000 seconds per search
// (a longer one would never end in practice).
constexpr int kMaxCommandDepth = 64;
constexpr double kMaxCommandSeconds = 1000000.0;
bool ParseDepthWord(std::string_view word, int& depth);
bool ParseSecondsWord(std::string_view word, double& seconds);

}  // namespace korvel
