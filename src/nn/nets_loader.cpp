#include "nn/nets_loader.h"

#include <cstdio>

#include "nn/builtin_nets.h"
#include "nn/net_choice.h"
#include "nn/nets_file.h"
#include "nn/text_config.h"
#include "nn/text_weights.h"

namespace korvel {
namespace {

// The sizes of the built-in nets, for perspective nets that stay unloaded.
constexpr std::uint32_t kBuiltinHalfSizes[3] = {256, 256, 128};
constexpr std::uint32_t kBuiltinSecondSizes[3] = {16, 16, 16};

int LoadTextNets(NetSet& nets, std::FILE* config) {
  const TextNetConfig text = ReadTextConfig(config);
  nets.use8BitWeights = text.use8BitWeights;
  std::uint32_t halfSizes[3], secondSizes[3];
  // Sizes the forward pass cannot run leave the perspective nets unloaded (at the built-in
  // sizes) rather than reading weights into a shape that does not exist.
  const bool usable =
      ConfigSizes(text, halfSizes, secondSizes) && CreatePerspectiveNets(nets, halfSizes, secondSizes);
  if (!usable) CreatePerspectiveNets(nets, kBuiltinHalfSizes, kBuiltinSecondSizes);
  int count = 0;
  for (int i = 0; i < nets.Size(); ++i) {
    if (i > 0 && !usable) break;
    nets[i].loaded = LoadTextWeights(nets[i]);
    count += nets[i].loaded;
  }
  nets.sourceLabel = "NN text nets";
  return count;
}

}  // namespace

int LoadNets(NetSet& nets, const std::string& fileName) {
  nets = NetSet{};
  auto net0 = std::make_unique<Net>(kPhaseStems[kPhaseLateEnd], kLateEndFirstLayerSize, 0);
  net0->accumulatorOwner = 0;
  net0->BuildLayout();
  if (!net0->parameters) nets.outOfMemory = true;  // every read below then fails and says so
  nets.nets.push_back(std::move(net0));

  int count = 0;
  if (std::FILE* config = std::fopen(kTextNetConfigPath, "r")) {
    count = LoadTextNets(nets, config);
    std::fclose(config);
  } else {
    std::string opened;
    for (const std::string& path : {"engines/" + fileName, fileName}) {
      std::FILE* file = std::fopen(path.c_str(), "rb");
      if (!file) continue;
      NetsReader reader(file);
      count = ReadNetsFile(nets, reader);
      std::fclose(file);
      opened = path;
      nets.sourceLabel = path;
      break;
    }
    // A file damaged after its header keeps its unloaded nets; only a file that gave nothing
    // (or no file) is replaced by the built-in copy.
    const auto builtin = BuiltinNetsBytes();
    if (nets.Size() == 1 && !builtin.empty()) {
      NetsReader reader(builtin.data(), builtin.size());
      count = ReadNetsFile(nets, reader);
      nets.sourceLabel =
          opened.empty() ? "built in" : "built in (" + opened + " isn't a nets file 2.4 reads)";
    }
  }
  if (nets.Size() == 1) CreatePerspectiveNets(nets, kBuiltinHalfSizes, kBuiltinSecondSizes);
  PrepareNetSet(nets);
  return count;
}

}  // namespace korvel
