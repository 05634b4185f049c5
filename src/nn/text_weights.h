#pragma once
// "NN/<name>Weights.txt": a net's parameters as decimal numbers, as the trainer writes them.
//
// The text is read in lines of at most 2047 characters (a longer line continues as the next
// read); a line containing "Layer" is skipped whole. A number starts at a digit, or at a "-"
// directly followed by one, and is read as a decimal float; scanning resumes after the next
// blank, "[", "]" or line end. The numbers fill layer 0, 1, 2, 3 in turn: for each input its
// weights to every output, then the biases. Each becomes trunc(x * 256) clamped to +-32767.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class Net;

constexpr std::size_t kWeightLineLimit = 2047;

std::int16_t TextWeightToFixed(float value);

// Appends the numbers of one read (one line, or one piece of a long line), stopping at `limit`.
void ScanWeightLine(std::string_view line, std::vector<float>& numbers, std::size_t limit);

// The first `limit` numbers of a whole text, read in the same pieces as from a file.
std::vector<float> ParseTextWeights(std::string_view text, std::size_t limit);

// Stores parameterCount numbers into the net's layers and finalizes them; false (nothing changed)
// when there are fewer.
bool StoreTextWeights(Net& net, const std::vector<float>& numbers);

// Reads net.weightsPath; false when it is missing or too short.
bool LoadTextWeights(Net& net);

// Writes the net's parameters in the same form, exactly as they read back.
bool WriteTextWeights(const Net& net, const std::string& path);

}  // namespace korvel
