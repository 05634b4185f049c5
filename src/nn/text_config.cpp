/*
 * Turns pairs of a word and a number into a TextNetConfig, reading memory and files through one
 * source that shows the current character before it is taken. The parser pulls a word, then an
 * integer, and applies the pair, until either is absent; settings that no pair named keep their
 * defaults. ConfigSizes then narrows the 64-bit results to 32-bit sizes.
 */
#include "nn/text_config.h"

#include <string>

namespace korvel {
namespace {

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Characters from a text in memory or from a file, read one at a time (a file may be large, and
// only its leading pairs matter).
class TextSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  explicit TextSource(std::FILE* file) : file_(file) { Fill(); }
  int Peek() const {
    // The unsigned cast keeps bytes from 0x80 up non-negative, so 0xFF in memory is not taken for
    // EOF.
    return file_ ? current_ : (position_ < text_.size() ? static_cast<unsigned char>(text_[position_]) : EOF);
  }
  void Next() {
    if (file_)
      Fill();
    else
      ++position_;
  }

 private:
  void Fill() { current_ = std::fgetc(file_); }
  std::string_view text_;
  std::size_t position_ = 0;
  std::FILE* file_ = nullptr;
  int current_ = EOF;
};

void SkipSpace(TextSource& source) {
  while (source.Peek() != EOF && IsSpace(source.Peek())) source.Next();
}

// A word as "%63s" takes it: up to 63 characters that are not white space.
std::string ReadWord(TextSource& source) {
  SkipSpace(source);
  std::string word;
  // A longer word is cut here and its rest stays in the source: a word of 70 letters leaves 7
  // letters where a number is expected, and parsing stops.
  while (word.size() < 63 && source.Peek() != EOF && !IsSpace(source.Peek())) {
    word.push_back(static_cast<char>(source.Peek()));
    source.Next();
  }
  return word;
}

// A decimal integer as "%d" takes it; values beyond 64 bits saturate instead of overflowing.
bool ReadInteger(TextSource& source, std::int64_t& value) {
  SkipSpace(source);
  bool negative = false;
  if (source.Peek() == '+' || source.Peek() == '-') {
    negative = source.Peek() == '-';
    source.Next();
  }
  if (!IsDigit(source.Peek())) return false;
  std::int64_t magnitude = 0;
  // The bound leaves room for one more digit, as magnitude * 10 + 9 still fits. Once at INT64_MAX
  // the value stays there while further digits are consumed, and its negation fits too.
  for (; IsDigit(source.Peek()); source.Next())
    magnitude = magnitude > (INT64_MAX - 9) / 10 ? INT64_MAX : magnitude * 10 + (source.Peek() - '0');
  value = negative ? -magnitude : magnitude;
  return true;
}

// Order matters because "hidden" fills all three entries: "hidden_mid 16 hidden 32" ends with 32
// everywhere, while the reverse order keeps 16 for mid.
void ApplyPair(TextNetConfig& config, const std::string& word, std::int64_t value) {
  if (word == "noking")
    config.halfSizes[0] = value;
  else if (word == "mid")
    config.halfSizes[1] = value;
  else if (word == "end")
    config.halfSizes[2] = value;
  else if (word == "hidden")
    config.secondSizes[0] = config.secondSizes[1] = config.secondSizes[2] = value;
  else if (word == "hidden_noking")
    config.secondSizes[0] = value;
  else if (word == "hidden_mid")
    config.secondSizes[1] = value;
  else if (word == "hidden_end")
    config.secondSizes[2] = value;
  else if (word == "int8")
    config.use8BitWeights = value != 0;
}

TextNetConfig Parse(TextSource& source) {
  TextNetConfig config;
  for (;;) {
    const std::string word = ReadWord(source);
    std::int64_t value = 0;
    if (word.empty() || !ReadInteger(source, value)) break;
    ApplyPair(config, word, value);
  }
  return config;
}

}  // namespace

TextNetConfig ParseTextConfig(std::string_view text) {
  TextSource source(text);
  return Parse(source);
}

TextNetConfig ReadTextConfig(std::FILE* file) {
  TextSource source(file);
  return Parse(source);
}

// Zero passes. Entries before the failing one are already written when this returns false, so the
// outputs count only on true.
bool ConfigSizes(const TextNetConfig& config, std::uint32_t halfSizes[3], std::uint32_t secondSizes[3]) {
  for (int s = 0; s < 3; ++s) {
    if (config.halfSizes[s] < 0 || config.halfSizes[s] > UINT32_MAX) return false;
    if (config.secondSizes[s] < 0 || config.secondSizes[s] > UINT32_MAX) return false;
    halfSizes[s] = static_cast<std::uint32_t>(config.halfSizes[s]);
    secondSizes[s] = static_cast<std::uint32_t>(config.secondSizes[s]);
  }
  return true;
}

}  // namespace korvel
