#pragma once
// For the annotator's fuzz targets: the tags an annotated game gives back from the ones it was
// read with.
#include <vector>

#include "commands/annotation_input.h"

namespace korvel {

// All but the tags the writer sets itself, with line ends inside values written as blanks.
inline std::vector<PdnTag> TagsWrittenBack(const std::vector<PdnTag>& tags) {
  std::vector<PdnTag> kept;
  for (PdnTag tag : tags) {
    if (tag.name == "SetUp" || tag.name == "FEN" || tag.name == "Annotator") continue;
    for (char& c : tag.value)
      if (c == '\n' || c == '\r') c = ' ';
    kept.push_back(tag);
  }
  return kept;
}

}  // namespace korvel
