#pragma once
// For the annotator's fuzz targets: the tags an annotated game gives back from the ones it was
// read with.
#include <vector>

#include "commands/annotation_input.h"

namespace korvel {

// All but the tags the writer sets itself, with line ends and other control bytes inside values
// written as blanks and brackets as parentheses (every reader ends a tag at its first "]").
inline std::vector<PdnTag> TagsWrittenBack(const std::vector<PdnTag>& tags) {
  std::vector<PdnTag> kept;
  for (PdnTag tag : tags) {
    if (tag.name == "SetUp" || tag.name == "FEN" || tag.name == "Annotator") continue;
    for (char& c : tag.value) {
      if (static_cast<unsigned char>(c) < ' ' || c == 127) c = ' ';
      if (c == '[') c = '(';
      if (c == ']') c = ')';
    }
    kept.push_back(tag);
  }
  return kept;
}

}  // namespace korvel
