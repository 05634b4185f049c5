/*
 * Converts net parameters between decimal text and 16-bit fixed point with 256 steps to the unit.
 * Loading scans the text piece by piece into a flat list of floats, and only a list long enough
 * for the whole net is converted, placed layer by layer and finalized. Writing walks the layers in
 * the same order, so a number's place in the text alone decides which parameter it is.
 */
#include "nn/text_weights.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "nn/checkersNN.h"

namespace korvel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '[' || c == ']' || c == '\n' || c == '\r'; }

bool ExponentIsNegative(const char* first, const char* last) {
  for (const char* p = first; p + 1 < last; ++p)
    if ((*p == 'e' || *p == 'E') && p[1] == '-') return true;
  return false;
}

// A decimal number at first (digits, optional fraction and exponent); returns its end.
const char* ReadNumber(const char* first, const char* last, float& value) {
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // A float out of range leaves value unset, so the text is parsed again as a double: 1e39 then
  // becomes infinity and 1e-60 becomes 0. When the double fails as well, the exponent's sign
  // decides: 1e-400 gives 0, -1e400 gives negative infinity. The end pointer is valid in this
  // case, so scanning goes on behind the number.
  if (error == std::errc::result_out_of_range) {
    double wide = 0.0;
    auto [wideEnd, wideError] = std::from_chars(first, last, wide, std::chars_format::general);
    if (wideError == std::errc()) {
      value = wide > 1e30
                  ? std::numeric_limits<float>::infinity()
                  : (wide < -1e30 ? -std::numeric_limits<float>::infinity() : static_cast<float>(wide));
    } else {
      const bool negative = *first == '-';
      value = ExponentIsNegative(first, end)
                  ? 0.0f
                  : (negative ? -1.0f : 1.0f) * std::numeric_limits<float>::infinity();
    }
    return end;
  }
  // The one-character step keeps the scan moving, and the 0 still takes a place in the list.
  if (error != std::errc()) {
    value = 0.0f;
    return first + 1;
  }
  return end;
}

// Where each number goes: the layer's storage position, which transposes every layer but the
// first.
void StoreParameter(Net& net, std::size_t index, std::int16_t value) {
  // Each layer takes its weights and then its biases off the index until the rest falls inside
  // one. With 2 inputs and 3 outputs, index 4 is input 1 to output 1: position 1 * 3 + 1 = 4 in an
  // accumulated layer, 1 * 2 + 1 = 3 in the others. Index 7 leaves 7 - 6 = 1, the bias of output
  // 1.
  for (std::uint32_t l = 0; l < net.layerCount; ++l) {
    NetLayer& layer = net.layers[l];
    const std::size_t weights = static_cast<std::size_t>(layer.inputs) * layer.outputs;
    if (index < weights) {
      const std::size_t i = index / layer.outputs;
      const std::size_t j = index % layer.outputs;
      layer.Weights()[layer.isAccumulated ? i * layer.outputs + j : j * layer.inputs + i] = value;
      return;
    }
    index -= weights;
    if (index < layer.outputs) {
      layer.Biases()[index] = value;
      return;
    }
    index -= layer.outputs;
  }
}

bool WriteLine(std::FILE* file, const std::string& line) { return std::fputs(line.c_str(), file) >= 0; }

// Value / 256 in full: every 16-bit value has an exact decimal form with 8 fractional digits.
std::string FixedText(std::int16_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.8f", value / 256.0);
  return text;
}

// The stride steps through transposed layers, where one input's weights lie layer.inputs apart. A
// number takes at most 13 characters, so a line of 16 stays under 230.
bool WriteValues(std::FILE* file, const std::int16_t* values, std::size_t count, std::size_t stride) {
  // Short lines, so that no number is split by the reader's 2047-character limit.
  std::string line;
  for (std::size_t k = 0; k < count; ++k) {
    line += (k % 16 ? " " : "") + FixedText(values[k * stride]);
    if (k % 16 == 15 || k + 1 == count) {
      if (!WriteLine(file, line + "\n")) return false;
      line.clear();
    }
  }
  return true;
}

}  // namespace

// Truncation goes toward zero: 0.5 gives 128, and -0.999 scales to -255.744 and gives -255. The
// range check comes before the cast, which is undefined for values that do not fit.
std::int16_t TextWeightToFixed(float value) {
  const float scaled = value * 256.0f;
  if (!(scaled < 32767.0f)) return 32767;  // also catches +infinity
  if (!(scaled > -32767.0f)) return -32767;
  return static_cast<std::int16_t>(std::trunc(scaled));
}

void ScanWeightLine(std::string_view line, std::vector<float>& numbers, std::size_t limit) {
  if (line.find("Layer") != std::string_view::npos) return;
  const char* p = line.data();
  const char* last = line.data() + line.size();
  while (p < last && numbers.size() < limit) {
    if (IsDigit(*p) || (*p == '-' && p + 1 < last && IsDigit(p[1]))) {
      float value = 0.0f;
      p = ReadNumber(p, last, value);
      numbers.push_back(value);
      while (p < last && !IsSeparator(*p)) ++p;
      if (p < last) ++p;
    } else {
      ++p;
    }
  }
}

// Mirrors the fgets loop of LoadTextWeights, so both must cut lines alike.
std::vector<float> ParseTextWeights(std::string_view text, std::size_t limit) {
  std::vector<float> numbers;
  std::size_t position = 0;
  while (position < text.size() && numbers.size() < limit) {
    // One read: up to 2047 characters, ending after a line end; its text ends at a zero byte.
    std::size_t length = std::min(kWeightLineLimit, text.size() - position);
    const std::size_t newline = text.substr(position, length).find('\n');
    if (newline != std::string_view::npos) length = newline + 1;
    std::string_view piece = text.substr(position, length);
    piece = piece.substr(0, piece.find('\0'));
    ScanWeightLine(piece, numbers, limit);
    // Advances by the full read, not by the shortened piece, so text between a zero byte and the
    // line end is dropped, just as strlen drops it for a file.
    position += length;
  }
  return numbers;
}

bool StoreTextWeights(Net& net, const std::vector<float>& numbers) {
  // Checked before the first store, so a short list leaves the old parameters intact; numbers
  // beyond parameterCount are ignored.
  if (!net.parameters || numbers.size() < net.parameterCount) return false;
  for (std::size_t k = 0; k < net.parameterCount; ++k) StoreParameter(net, k, TextWeightToFixed(numbers[k]));
  for (std::uint32_t l = 0; l < net.layerCount; ++l) FinalizeLayer(net.layers[l]);
  return true;
}

bool LoadTextWeights(Net& net) {
  std::FILE* file = std::fopen(net.weightsPath.c_str(), "rb");
  if (!file) return false;
  std::vector<float> numbers;
  // The extra byte holds the terminator, so fgets delivers up to kWeightLineLimit characters.
  char line[kWeightLineLimit + 1];
  while (numbers.size() < net.parameterCount && std::fgets(line, sizeof line, file))
    ScanWeightLine(std::string_view(line, std::strlen(line)), numbers, net.parameterCount);
  std::fclose(file);
  return StoreTextWeights(net, numbers);
}

bool WriteTextWeights(const Net& net, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = true;
  for (std::uint32_t l = 0; l < net.layerCount && ok; ++l) {
    const NetLayer& layer = net.layers[l];
    // The word "Layer" makes the reader skip this line; without it the sizes would be read as
    // weights.
    ok = WriteLine(file, "Layer " + std::to_string(l) + " [" + std::to_string(layer.inputs) + "x" +
                             std::to_string(layer.outputs) + "]\n");
    for (std::uint32_t i = 0; i < layer.inputs && ok; ++i) {
      // The weights of input i to every output: a row in the first layer, a column elsewhere.
      const std::int16_t* first =
          layer.isAccumulated ? layer.Weights() + i * layer.outputs : layer.Weights() + i;
      ok = WriteValues(file, first, layer.outputs, layer.isAccumulated ? 1 : layer.inputs);
    }
    if (ok) ok = WriteValues(file, layer.Biases(), layer.outputs, 1);
  }
  // Closing flushes buffered output, so a full disk may show only here; the file is closed even
  // after a failed write.
  const bool closed = std::fclose(file) == 0;
  return ok && closed;
}

}  // namespace korvel
