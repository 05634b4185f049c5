#pragma once
// Distance-to-win files for the tests: every file of up to four pieces, generated once per test
// program, and a complete set in which the five- and six-piece files are placeholders of the
// right size (zero bytes, sparse on disk) so that the whole database loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "endgame/dtw_files.h"
#include "endgame/dtw_generator.h"
#include "support/process.h"

namespace korvel::testing {

inline const std::filesystem::path& FourPieceDtwFolder() {
  static TempFolder folder;
  static const bool built = [] {
    DtwBuildOptions options;
    options.folder = folder.path().string();
    options.maxPieces = 4;
    std::string error;
    const bool ok = BuildDtwDatabase(options, nullptr, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  EXPECT_TRUE(built);
  return folder.path();
}

inline const std::filesystem::path& CompleteDtwFolder() {
  static TempFolder folder;
  static const bool made = [] {
    for (int file = 0; file < kDtwFileCount; ++file) {
      const std::filesystem::path target = folder.path() / DtwFileName(file);
      if (DtwFilePieces(file) <= 4) {
        std::filesystem::copy_file(FourPieceDtwFolder() / DtwFileName(file), target);
      } else {
        { std::ofstream create(target, std::ios::binary); }
        std::filesystem::resize_file(target, DtwFileSize(file));
      }
    }
    return true;
  }();
  EXPECT_TRUE(made);
  return folder.path();
}

}  // namespace korvel::testing
