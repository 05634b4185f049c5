/*
 * Two checks around the loading of a nets file, each returning an empty string on success or a
 * reason that completes the caller's message.
 */
#include "engine_nets.h"

#include <filesystem>
#include <fstream>

#include "nn/checkersNN.h"
#include "nn/nets_loader.h"
#include "search/engine.h"

namespace korvel::tool {

std::string NetsFileUnreadable(const std::string& path) {
  // Given an error code, these queries return false rather than throw, so a failed query reads as
  // a missing file.
  std::error_code code;
  if (!std::filesystem::exists(path, code)) return "there is no such file";
  if (!std::filesystem::is_regular_file(path, code)) return "it isn't a regular file";
  if (!std::ifstream(path, std::ios::binary)) return "it can't be opened for reading";
  return "";
}

std::string NetsNotFromFile(const std::string& path) {
  const std::string& label = engine.nets.sourceLabel;
  // Tested before the path, which wouldn't match for text nets either but would give a vaguer
  // reason.
  if (label == "NN text nets") return std::string("the text nets in ") + kTextNetConfigPath + " win over it";
  if (label != path) return "it isn't a nets file the engine reads";
  if (engine.netsLoaded != kNetCount)
    return "only " + std::to_string(engine.netsLoaded) + " of its " + std::to_string(kNetCount) +
           " nets can be read: the file is damaged or cut short";
  return "";
}

}  // namespace korvel::tool
