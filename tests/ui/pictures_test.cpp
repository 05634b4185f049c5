/*
 * Holds the committed pictures to two things: the generator program still produces exactly their
 * bytes, and Qt loads them as square images with an alpha channel.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "support/process.h"

namespace korvel {
namespace {

using korvel::testing::ReadWholeFile;
using korvel::testing::RunIn;
using korvel::testing::TempFolder;

// Both tests walk this list, so a picture missing from it goes unchecked.
const char* const kPictures[] = {"red_man.png",      "white_man.png",   "red_king.png", "white_king.png",
                                 "light_square.png", "dark_square.png", "korvel.png",
                                 "application-x-checkers-pdn.png"};

TEST(BoardPictureFiles, GeneratorRedrawsTheCommittedFilesByteForByte) {
  TempFolder folder;
  // Run in the temporary folder with "." as its argument, so the new files land there and not over
  // the committed ones.
  const auto result = RunIn(folder.path(), std::string(KORVEL_PICTURES) + " .");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* name : kPictures) {
    const std::string committed =
        ReadWholeFile(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / name);
    // Two empty reads would compare equal below, so an empty one has to fail first.
    ASSERT_FALSE(committed.empty()) << name;
    // A plain == keeps the raw image bytes out of the failure message.
    EXPECT_TRUE(ReadWholeFile(folder.path() / name) == committed) << name << " differs from resources/";
  }
}

TEST(BoardPictureFiles, AreSquareWithAlphaAndClearAroundThePieces) {
  for (const char* name : kPictures) {
    const QImage picture(QString(KORVEL_SOURCE_DIR "/resources/") + name);
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_EQ(picture.width(), picture.height()) << name;
    // This is about the pixel format only; a fully opaque picture passes too.
    EXPECT_TRUE(picture.hasAlphaChannel()) << name;
  }
  for (const char* name : {"red_man.png", "white_man.png", "red_king.png", "white_king.png"}) {
    const QImage piece(QString(KORVEL_SOURCE_DIR "/resources/") + name);
    // Alpha 0 in the corner lets the square show through, and 255 at the centre hides it.
    EXPECT_EQ(qAlpha(piece.pixel(0, 0)), 0) << name;
    EXPECT_EQ(qAlpha(piece.pixel(piece.width() / 2, piece.height() / 2)), 255) << name;
  }
}

}  // namespace
}  // namespace korvel
