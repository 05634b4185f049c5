#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include "board/board.h"
#include "board/move.h"
#include "board/squares.h"
#include "pixel_looks.h"
#include "ui/board/board_frame.h"
#include "ui/board/board_images.h"

namespace korvel {
namespace {

using testing::Classify;
using testing::Looks;

class Rendering : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(images.Load()); }
  static BoardImages images;

  QImage Frame(const FrameRequest& request) { return ComposeFrame(images, arrow, request); }
  static FrameRequest StartRequest(int size, bool flipped) {
    FrameRequest request;
    SetStartPosition(request.board);
    request.geometry.squareSize = size;
    request.geometry.boardLeft = 40;
    request.geometry.boardTop = 20;
    request.geometry.flipped = flipped;
    return request;
  }
  // The pixel at the centre of a cell as drawn (the frame's own coordinates).
  static QRgb CentrePixel(const QImage& frame, const BoardGeometry& geometry, int cell) {
    const PixelPoint corner = CellCorner(geometry, cell);
    return frame.pixel(corner.x + geometry.squareSize / 2, corner.y + geometry.squareSize / 2);
  }
  // A point inside a square but outside any piece on it (its corner region).
  static QRgb CornerPixel(const QImage& frame, const BoardGeometry& geometry, int cell) {
    const PixelPoint corner = CellCorner(geometry, cell);
    return frame.pixel(corner.x + 2, corner.y + 2);
  }

  ArrowCache arrow;
};
BoardImages Rendering::images;

TEST_F(Rendering, StartPositionShowsEachPictureWhereItBelongs) {
  for (const bool flipped : {false, true}) {
    const FrameRequest request = StartRequest(64, flipped);
    const QImage frame = Frame(request);
    ASSERT_EQ(frame.width(), 512);
    ASSERT_EQ(frame.height(), 512);
    for (int cell = 0; cell < 64; ++cell) {
      const Looks expected = testing::StartPositionLooks(cell);  // White's men start at the top
      EXPECT_EQ(Classify(CentrePixel(frame, request.geometry, cell)), expected)
          << "cell " << cell << " flipped " << flipped;
      EXPECT_EQ(Classify(CornerPixel(frame, request.geometry, cell)),
                IsDarkCell(cell) ? Looks::DarkSquare : Looks::LightSquare)
          << "cell " << cell;
    }
    // Square 1: bottom row, second from the right when unflipped; top row, second from the left
    // when flipped; the colour pattern stays the same (a light square top-left).
    const int squareOneX = flipped ? 64 + 32 : 6 * 64 + 32, squareOneY = flipped ? 32 : 7 * 64 + 32;
    EXPECT_EQ(Classify(frame.pixel(squareOneX, squareOneY)), Looks::RedPiece);
    EXPECT_EQ(Classify(frame.pixel(2, 2)), Looks::LightSquare);
    EXPECT_EQ(Classify(frame.pixel(64 + 2, 2)), Looks::DarkSquare);
  }
}

TEST_F(Rendering, FlippingMirrorsTheWholeFrame) {
  const QImage plain = Frame(StartRequest(64, false));
  const QImage flipped = Frame(StartRequest(64, true));
  // Cell c drawn unflipped at (x, y) is drawn flipped at the mirrored cell place; the pictures
  // themselves are not mirrored, so compare whole cells by their pixels.
  for (int cell = 0; cell < 64; ++cell) {
    const int x = (cell % 8) * 64, y = (cell / 8) * 64;
    const int mx = (7 - cell % 8) * 64, my = (7 - cell / 8) * 64;
    EXPECT_EQ(plain.copy(x, y, 64, 64), flipped.copy(mx, my, 64, 64)) << cell;
  }
}

TEST_F(Rendering, PiecesDrawnFromTheirRenditionsOverTheSquare) {
  const FrameRequest request = StartRequest(64, false);
  const QImage frame = Frame(request);
  const QImage& redMan = images.PieceRendition(kBlackMan, 64);
  const QImage& whiteMan = images.PieceRendition(kWhiteMan, 64);
  // The middle of a piece is opaque, so the frame holds the rendition's pixels there.
  EXPECT_EQ(frame.pixel(6 * 64 + 32, 7 * 64 + 32), redMan.pixel(32, 32));
  EXPECT_EQ(frame.pixel(1 * 64 + 32, 0 * 64 + 32), whiteMan.pixel(32, 32));
}

TEST_F(Rendering, FrameWidthsAndCellFramesScaleWithTheSquareSize) {
  struct Case {
    int size, selectedLines, hintLines;
  };
  for (const Case c : {Case{24, 1, 2}, Case{64, 1, 2}, Case{128, 2, 4}}) {
    FrameRequest request = StartRequest(c.size, false);
    request.selectedCell = 19;  // row 2 column 3: a dark cell with a white man
    request.hintCell = 44;      // row 5 column 4, a light cell
    const QImage frame = Frame(request);
    EXPECT_EQ(frame.width(), 8 * c.size);
    EXPECT_EQ(frame.height(), 8 * c.size);
    const auto countLines = [&](int cell, QRgb colour) {
      const PixelPoint corner = CellCorner(request.geometry, cell);
      int lines = 0;
      while (lines < c.size / 2 && frame.pixel(corner.x + lines, corner.y + c.size / 2) == colour) ++lines;
      return lines;
    };
    EXPECT_EQ(countLines(19, qRgb(255, 255, 255)), c.selectedLines) << c.size;
    EXPECT_EQ(countLines(44, qRgb(255, 0, 0)), c.hintLines) << c.size;
  }
}

TEST_F(Rendering, ArrowCoversTheCellsOfItsMove) {
  FrameRequest request = StartRequest(64, false);
  // 11-15: from square 11 (bit 9) to square 15 (bit 13).
  const Move move = MakeSimpleMove(BitOfSquare(11), BitOfSquare(15), 0);
  ASSERT_EQ(MoveLandingCells(move), std::vector<int>{CellOfBit(BitOfSquare(15))});
  const QImage without = Frame(request);
  request.arrowMove = move;
  const QImage with = Frame(request);
  const PixelPoint from = CellCentre(request.geometry, CellOfBit(BitOfSquare(11)));
  const PixelPoint to = CellCentre(request.geometry, CellOfBit(BitOfSquare(15)));
  // Along the line between the two centres, the arrow tints every pixel green.
  for (int step = 0; step < 10; ++step) {  // the tip itself is a point
    const int x = from.x + (to.x - from.x) * step / 10 - request.geometry.boardLeft;
    const int y = from.y + (to.y - from.y) * step / 10 - request.geometry.boardTop;
    const QRgb a = without.pixel(x, y), b = with.pixel(x, y);
    EXPECT_GT(qGreen(b) - qRed(b), qGreen(a) - qRed(a)) << step;
  }
  // Far from the move nothing changes.
  EXPECT_EQ(without.copy(0, 0, 128, 128), with.copy(0, 0, 128, 128));
  // While a piece is held outside a drag (the animation), the arrow is left out.
  request.heldCell = 0;
  request.dragging = false;
  EXPECT_EQ(Frame(request).pixel(to.x - 40, to.y - 20), without.pixel(to.x - 40, to.y - 20));
}

TEST_F(Rendering, HeldPieceIsDrawnAtItsCentreAndLeavesItsSquare) {
  FrameRequest request = StartRequest(64, false);
  const int cell = CellOfBit(BitOfSquare(11));
  const PixelPoint corner = CellCorner(request.geometry, cell);
  request.heldCell = cell;
  request.heldX = 40 + 4 * 64;  // the corner between four cells, in window pixels
  request.heldY = 20 + 4 * 64;
  const QImage frame = Frame(request);
  EXPECT_EQ(Classify(frame.pixel(corner.x + 32, corner.y + 32)), Looks::DarkSquare);
  EXPECT_EQ(Classify(frame.pixel(4 * 64, 4 * 64)), Looks::RedPiece);
}

TEST_F(Rendering, RenditionsAtEverySizeAreOpaqueInTheMiddleAndClearAtTheCorners) {
  for (const int code : {kBlackMan, kWhiteMan, kBlackKing, kWhiteKing}) {
    for (const int size : {24, 25, 63, 64, 128, 200}) {
      const QImage& rendition = images.PieceRendition(code, size);
      ASSERT_EQ(rendition.width(), size);
      ASSERT_EQ(rendition.height(), size);
      EXPECT_EQ(qAlpha(rendition.pixel(size / 2, size / 2)), 255) << code << " " << size;
      EXPECT_EQ(qAlpha(rendition.pixel(0, 0)), 0) << code << " " << size;
      for (int y = 0; y < size; y += 5)
        for (int x = 0; x < size; x += 5) {
          const QRgb p = rendition.pixel(x, y);
          ASSERT_LE(qRed(p), qAlpha(p));  // premultiplied colour never exceeds alpha
        }
    }
  }
}

TEST(RenderPiece, SupersamplesAveragesOfTheSource) {
  // A 4x4 source of two halves, shrunk to 2x2: each output pixel averages a 2x2 block.
  QImage source(4, 4, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int v = x < 2 ? 200 : 100;
      source.setPixel(x, y, qRgba(v, v, v, 255));
    }
  const QImage out = RenderPiece(source, 2);
  EXPECT_EQ(qRed(out.pixel(0, 0)), 200);
  EXPECT_EQ(qRed(out.pixel(1, 1)), 100);
  EXPECT_EQ(qAlpha(out.pixel(1, 0)), 255);
  // Enlarging mixes neighbours bilinearly: the middle of 2 source pixels 0 and 255 wide is half.
  QImage edge(2, 2, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 2; ++y) {
    edge.setPixel(0, y, qRgba(0, 0, 0, 255));
    edge.setPixel(1, y, qRgba(255, 255, 255, 255));
  }
  const QImage big = RenderPiece(edge, 4);
  EXPECT_EQ(qRed(big.pixel(0, 0)), 0);
  EXPECT_EQ(qRed(big.pixel(3, 0)), 255);
  EXPECT_NEAR(qRed(big.pixel(1, 0)), 64, 1);
  EXPECT_NEAR(qRed(big.pixel(2, 0)), 191, 1);
}

TEST(BoardPictures, ARejectedPictureFailsTheWholeLoad) {
  std::array<QByteArray, 6> encoded;
  const char* names[6] = {"red_man", "white_man", "red_king", "white_king", "light_square", "dark_square"};
  for (int i = 0; i < 6; ++i) {
    QFile file(QString(KORVEL_SOURCE_DIR "/resources/%1.png").arg(names[i]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    encoded[i] = file.readAll();
  }
  BoardImages images;
  EXPECT_TRUE(images.LoadFrom(encoded));
  // Not square.
  QImage wide(40, 30, QImage::Format_ARGB32);
  wide.fill(Qt::red);
  QByteArray wideBytes;
  QBuffer buffer(&wideBytes);
  buffer.open(QIODevice::WriteOnly);
  wide.save(&buffer, "PNG");
  auto broken = encoded;
  broken[3] = wideBytes;
  EXPECT_FALSE(BoardImages().LoadFrom(broken));
  // Not a picture at all.
  broken = encoded;
  broken[5] = QByteArray("not a png");
  EXPECT_FALSE(BoardImages().LoadFrom(broken));
}

}  // namespace
}  // namespace korvel
