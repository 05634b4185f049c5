#include "commands/command_options.h"

#include <climits>
#include <cstdlib>

#include "commands/console_output.h"

namespace korvel {

bool ParseCommandOptions(const std::vector<std::string>& arguments, const std::vector<CommandOption>& options,
                         const std::function<bool(const std::string&)>& plain) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const CommandOption* option = nullptr;
    for (const CommandOption& candidate : options)
      if (argument == candidate.name) option = &candidate;
    bool accepted;
    if (option) {
      accepted = i + option->valueCount < arguments.size();
      if (accepted) {
        option->take(arguments.data() + i + 1);
        i += option->valueCount;
      }
    } else {
      accepted = (argument.empty() || argument[0] != '-') && plain(argument);
    }
    if (!accepted) {
      PrintOut("unknown option %s\n", argument.c_str());
      return false;
    }
  }
  return true;
}

int DecimalValue(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double RealValue(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::uint64_t Unsigned64Value(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

}  // namespace korvel
