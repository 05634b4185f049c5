#pragma once
// The option words of the console commands that search (selfplay, rescore): each option matches
// a whole argument and takes a fixed number of values from the arguments after it; the other
// arguments are plain (file names).
#include <cstdint>
#include <functional>
#include <string>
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

// The C library's readings of option values: text that is no number reads as 0. Integers out of
// range saturate instead of overflowing.
int DecimalValue(const std::string& text);
double RealValue(const std::string& text);
std::uint64_t Unsigned64Value(const std::string& text);

}  // namespace korvel
