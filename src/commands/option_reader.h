#pragma once
// The one reader of command lines, shared by the console commands and korvel-tool. An option word
// matches a whole argument and takes a fixed number of values from the arguments after it; the
// other arguments are plain (file names). Every value must be a whole word of its kind inside its
// range as it will be stored: "2O", "10k", " 5", "nan", "1e999" and a number that rounds to 0
// where 0 is out of range are refused, so that a slip is named instead of run with.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The search limits every command accepts, as the engine tool does: a depth of 1 to 64 (the
// table's depth field holds no more) and a time above 0 and at most 1,000,000 seconds per search
// (a longer one would never end in practice).
constexpr int kMaxCommandDepth = 64;
constexpr double kMaxCommandSeconds = 1000000.0;

// Why a command line was refused.
enum class OptionFault {
  kNone,
  kUnknown,       // an argument beginning with "-" that is no option, or a plain argument refused
  kMissingValue,  // an option whose values run past the end of the line
  kBadValue,      // a value that is no word of its kind, or lies outside its range
};

class OptionReader {
 public:
  // The options, each reading its values into the variable given, which must outlive Read. A
  // variable is written only when its values are usable.
  OptionReader& Integer(std::string name, int& value, int min, int max);
  OptionReader& Integer(std::string name, long long& value, long long min, long long max);
  // Two whole numbers from min to max, the first not above the second ("--pieces 7 8").
  OptionReader& IntegerPair(std::string name, int& first, int& second, int min, int max);
  OptionReader& Unsigned64(std::string name, std::uint64_t& value);
  OptionReader& Real(std::string name, double& value, double min, double max);
  OptionReader& Real(std::string name, float& value, float min, float max);
  // Seconds per search: above 0, at most `max`, and not so small that the search's limit (a
  // float) would round it to 0.
  OptionReader& Seconds(std::string name, double& seconds, double max = kMaxCommandSeconds);
  OptionReader& Depth(std::string name, int& depth);
  // Any word; an empty one only when `emptyAllowed`.
  OptionReader& Text(std::string name, std::string& value, bool emptyAllowed = false);
  OptionReader& OnOff(std::string name, bool& value);
  // Takes no value; sets `value` to true.
  OptionReader& Switch(std::string name, bool& value);
  // An option of its own kind: `take` stores the values and returns false when they are not
  // usable; `expected` says what they must be, for the message.
  OptionReader& Custom(std::string name, int valueCount, std::string expected,
                       std::function<bool(const std::string* values)> take);
  // Each plain argument in turn; returning false refuses it (a second output file).
  OptionReader& Plain(std::function<bool(const std::string&)> take);
  // The console reading of exporttraining: an option without its values, and any other word
  // beginning with "-", is a plain argument too.
  OptionReader& EveryOtherWordIsPlain();

  // Reads `arguments` left to right and stops at the first fault.
  bool Read(const std::vector<std::string>& arguments);
  // Whether an option was on the line (once Read has run).
  bool Given(std::string_view name) const;

  OptionFault fault() const { return fault_; }
  // The refused argument: the unknown word, or the option lacking its values or given a bad one.
  const std::string& word() const { return word_; }
  // The fault as one line without line end: "unknown option --x", "--games needs a value",
  // "bad value for --games: 2O (a whole number of at least 1)".
  const std::string& problem() const { return problem_; }

 private:
  struct Option {
    std::string name;
    int valueCount;
    std::string expected;  // what a value must be, for the message
    // Stores the values; false when they are not usable.
    std::function<bool(const std::string* values)> take;
  };
  bool Refuse(OptionFault fault, const std::string& word, std::string problem);

  std::vector<Option> options_;
  std::function<bool(const std::string&)> plain_;
  bool everyOtherWordIsPlain_ = false;
  std::vector<std::string> given_;
  OptionFault fault_ = OptionFault::kNone;
  std::string word_;
  std::string problem_;
};

// Reads a console command's line and says a refusal as those commands do: "unknown option %s"
// for an unknown word or an option without its values, for a bad value the problem and then the
// usage line, and the usage line alone when `named` says the line lacks a file the command needs.
// True when the line was read and names what it needs.
bool ReadConsoleOptions(OptionReader& reader, const std::vector<std::string>& arguments, const char* usage,
                        const std::function<bool()>& named);

// The values one word can stand for, for the readers of other texts (a protocol line, a file of
// scores). True and `value` set when the word is usable; `value` is untouched otherwise. A
// leading "+" is allowed.
bool ParseIntegerWord(std::string_view word, long long min, long long max, long long& value);
bool ParseIntWord(std::string_view word, int min, int max, int& value);
bool ParseUnsigned64Word(std::string_view word, std::uint64_t& value);
bool ParseRealWord(std::string_view word, double min, double max, double& value);
bool ParseDepthWord(std::string_view word, int& depth);
bool ParseSecondsWord(std::string_view word, double& seconds, double max = kMaxCommandSeconds);

}  // namespace korvel
