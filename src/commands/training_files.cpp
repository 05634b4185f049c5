/*
 * Turns labelled positions into the byte files a trainer reads, next to a text description of the
 * net's shape. WriteTrainingFiles writes the structure file first, then takes the phases one at a
 * time, giving each a fresh PhaseWriter and scanning the whole position list for the entries that
 * belong to it. The net computes inputs into one scratch buffer shared by the writers in turn, and
 * they are narrowed to bytes from there. Failures are gathered as paths, so trouble in one phase
 * does not stop the next.
 */
#include "commands/training_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "commands/flip_colours.h"
#include "commands/training_phase.h"
#include "nn/aligned_memory.h"
#include "nn/checkersNN.h"

namespace korvel {
namespace {

static_assert(sizeof(float) == 4, "labels are written as 32-bit floats");

bool WriteStructureFile(const Net& net0) {
  std::FILE* file = std::fopen(net0.structPath.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "%d\n%d\n", static_cast<int>(net0.inputCount), static_cast<int>(net0.layerCount));
  for (std::uint32_t l = 0; l < net0.layerCount; ++l)
    std::fprintf(file, "%d\n", static_cast<int>(net0.layers[l].outputs));
  // The error flag is read while the stream still exists. fclose then runs whatever the flag says,
  // and its own result catches errors that show up only when the buffer is flushed.
  const bool written = !std::ferror(file);
  return (std::fclose(file) == 0) && written;
}

// The label's bytes, least significant first, whatever the machine's order.
void LabelBytes(float label, unsigned char bytes[4]) {
  // Shifts work on the value, not on its order in memory: 1.0f has the bits 0x3F800000 and gives
  // 00, 00, 80, 3F.
  std::uint32_t bits;
  std::memcpy(&bits, &label, sizeof bits);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// One phase's pair of files, buffered by the C library.
class PhaseWriter {
 public:
  // The net and `scratch` are borrowed and must outlive the writer.
  PhaseWriter(const Net& net0, std::int16_t* scratch)
      : net0_(net0), scratch_(scratch), inputs_(net0.inputCount) {
    bytes_.resize(inputs_);
  }

  // Opens both files; the paths that would not open go to `failed`.
  bool Open(int phase, std::vector<std::string>& failed) {
    data_ = std::fopen(TrainingDataPath(phase).c_str(), "wb");
    labels_ = std::fopen(TrainingLabelsPath(phase).c_str(), "wb");
    if (!data_) failed.push_back(TrainingDataPath(phase));
    if (!labels_) failed.push_back(TrainingLabelsPath(phase));
    return data_ && labels_;
  }

  // Call only after Open returned true, since the streams are used unchecked. A label of 0.75
  // gives the twin 0.25; a draw stays 0.5.
  void Write(const Board& position, float label) {
    WriteEntry(position, label);
    WriteEntry(FlipColours(position), 1.0f - label);
  }

  // Closes both files; true when everything reached them.
  bool Close() {
    // A file that did open is closed even when its partner did not. The cleared pointers keep a
    // second call from closing twice; it returns false.
    bool good = data_ && labels_ && good_;
    for (std::FILE* file : {data_, labels_})
      if (file && std::fclose(file) != 0) good = false;
    data_ = labels_ = nullptr;
    return good;
  }

 private:
  void WriteEntry(const Board& position, float label) {
    net0_.ComputeInputs(position, scratch_);
    // Only the low byte of each 16-bit input is kept, so 1 is stored as 01 and -1 would be stored
    // as FF.
    for (std::uint32_t k = 0; k < inputs_; ++k) bytes_[k] = static_cast<unsigned char>(scratch_[k] & 0xFF);
    unsigned char labelBytes[4];
    LabelBytes(label, labelBytes);
    if (std::fwrite(bytes_.data(), 1, inputs_, data_) != inputs_) good_ = false;
    if (std::fwrite(labelBytes, 1, 4, labels_) != 4) good_ = false;
  }

  const Net& net0_;
  std::int16_t* scratch_;
  std::uint32_t inputs_;
  std::vector<unsigned char> bytes_;
  std::FILE* data_ = nullptr;
  std::FILE* labels_ = nullptr;
  bool good_ = true;
};

}  // namespace

std::string TrainingDataPath(int phase) {
  return std::string("NN/") + kTrainingPhaseNames[phase] + "Data.dat";
}
std::string TrainingLabelsPath(int phase) {
  return std::string("NN/") + kTrainingPhaseNames[phase] + "Labels.dat";
}

std::vector<std::string> WriteTrainingFiles(const Net& net0, const std::vector<TrainingPosition>& positions) {
  std::vector<std::string> failed;
  if (!WriteStructureFile(net0)) failed.push_back(net0.structPath);

  AlignedArray<std::int16_t> scratch(kScratchValues);
  if (!scratch.data()) {  // no room to compute the inputs: no phase file can be written
    for (int phase = 0; phase < kTrainingPhaseCount; ++phase) {
      failed.push_back(TrainingDataPath(phase));
      failed.push_back(TrainingLabelsPath(phase));
    }
    return failed;
  }
  for (int phase = 0; phase < kTrainingPhaseCount; ++phase) {
    PhaseWriter writer(net0, scratch.data());
    if (!writer.Open(phase, failed)) {
      writer.Close();  // nothing is written for this phase; a file that did open stays, empty
      continue;
    }
    // A position with kNoTrainingPhase (-1) equals no phase of the loop and so is left out.
    for (const TrainingPosition& entry : positions)
      if (TrainingPhase(entry.position) == phase) writer.Write(entry.position, entry.label);
    if (!writer.Close()) {
      // Both files go even if one of them is complete, because entry k of the data belongs to
      // entry k of the labels.
      for (const std::string& path : {TrainingDataPath(phase), TrainingLabelsPath(phase)}) {
        std::remove(path.c_str());
        failed.push_back(path);
      }
    }
  }
  return failed;
}

}  // namespace korvel
