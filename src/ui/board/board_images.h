#pragma once
// The six board pictures and their renditions at the current square size. Only the GUI thread
// draws.
#include <QImage>
#include <array>

class QByteArray;
class QPainter;

namespace korvel {

// Piece codes of board.h, plus the two squares; each picture stands for one.
constexpr int kLightSquareCode = 7;
constexpr int kDarkSquareCode = 8;

class BoardImages {
 public:
  // Decodes the pictures carried inside the program. False when one cannot be decoded or is not
  // square; the board is then drawn without it.
  bool Load();
  // The same from encoded pictures in the order red man, white man, red king, white king, light
  // square, dark square.
  bool LoadFrom(const std::array<QByteArray, 6>& encoded);

  // Both draw through a painter on the board picture.
  void DrawPiece(QPainter& painter, int code, int x, int y, int size);
  void DrawSquare(QPainter& painter, int code, int x, int y, int size);

  // The rendition of a piece at `size` (built when the size changed); for the tests and the
  // benchmark.
  const QImage& PieceRendition(int code, int size);

 private:
  QImage pieces_[7];  // by piece code 1, 2, 5, 6, as decoded
  QImage renditions_[7];
  QImage squares_[2];        // light, dark, as decoded
  QImage scaledSquares_[2];  // at scaledSize_
  int scaledSize_ = 0;
};

// Registers the pictures compiled into the program (a static library's resources are not
// registered by themselves). Any number of calls.
void EnsurePictureResources();

// A premultiplied picture at size x size pixels: Qt's smooth scaling, which averages the source
// pixels under each output pixel when shrinking and mixes neighbours bilinearly when enlarging.
// (It gives the same pictures as a supersampled bilinear scaler to within 1 of 255 at the sizes
// the board is drawn at.)
QImage RenderPiece(const QImage& picture, int size);

}  // namespace korvel
