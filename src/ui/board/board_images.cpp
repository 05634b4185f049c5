/*
 * Decodes six pictures, keeps them at full size, and hands out copies scaled to the size last
 * asked for. Load reads the compiled-in files and passes them to LoadFrom, which stores each under
 * its code; the drawing calls scale on first use and reuse the result until the size or the
 * picture changes. A missing picture is skipped when drawing, so nothing here needs a successful
 * load first.
 */
#include "ui/board/board_images.h"

#include <QByteArray>
#include <QFile>
#include <QPainter>

// Q_INIT_RESOURCE names a global function, so it is called from the global namespace.
static void RegisterPictures() { Q_INIT_RESOURCE(pictures); }

namespace korvel {

void EnsurePictureResources() {
  static const bool registered = (RegisterPictures(), true);
  (void)registered;
}

namespace {

// Entry i here, entry i of kPictureResources and encoded picture i in LoadFrom belong together, so
// the three orders change as one.
constexpr int kPictureCodes[6] = {1, 2, 5, 6, kLightSquareCode, kDarkSquareCode};
constexpr const char* kPictureResources[6] = {":/pictures/red_man.png",      ":/pictures/white_man.png",
                                              ":/pictures/red_king.png",     ":/pictures/white_king.png",
                                              ":/pictures/light_square.png", ":/pictures/dark_square.png"};

bool IsPieceCode(int code) { return code == 1 || code == 2 || code == 5 || code == 6; }

}  // namespace

bool BoardImages::Load() {
  EnsurePictureResources();
  std::array<QByteArray, 6> encoded;
  for (int i = 0; i < 6; ++i) {
    QFile file(kPictureResources[i]);
    // All six are read before LoadFrom starts, so a failure here leaves the pictures already held
    // as they were.
    if (!file.open(QIODevice::ReadOnly)) return false;
    encoded[i] = file.readAll();
  }
  return LoadFrom(encoded);
}

bool BoardImages::LoadFrom(const std::array<QByteArray, 6>& encoded) {
  for (int i = 0; i < 6; ++i) {
    QImage decoded;
    // Pictures stored before a failing one stay.
    if (!decoded.loadFromData(encoded[i], "PNG")) return false;
    if (decoded.isNull() || decoded.width() != decoded.height()) return false;
    const QImage image = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int code = kPictureCodes[i];
    if (code == kLightSquareCode || code == kDarkSquareCode) {
      squares_[code - kLightSquareCode] = image;
      // DrawSquare turns away sizes of 0 and less, so 0 never matches and the next draw rescales.
      scaledSize_ = 0;
      continue;
    }
    pieces_[code] = image;
    renditions_[code] = QImage();
  }
  return true;
}

QImage RenderPiece(const QImage& picture, int size) {
  return picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage& BoardImages::PieceRendition(int code, int size) {
  static const QImage none;
  if (!IsPieceCode(code) || size <= 0) return none;
  const QImage& picture = pieces_[code];
  if (picture.isNull()) return none;
  // A null rendition has width 0, so a fresh or reloaded picture is rendered here too.
  if (renditions_[code].width() != size) renditions_[code] = RenderPiece(picture, size);
  return renditions_[code];
}

void BoardImages::DrawPiece(QPainter& painter, int code, int x, int y, int size) {
  const QImage& rendition = PieceRendition(code, size);
  if (rendition.isNull()) return;
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(x, y, rendition);
}

void BoardImages::DrawSquare(QPainter& painter, int code, int x, int y, int size) {
  if (code != kLightSquareCode && code != kDarkSquareCode) return;
  const int index = code - kLightSquareCode;
  if (squares_[index].isNull() || size <= 0) return;
  if (scaledSize_ != size) {
    // One size at a time: a new size throws both renditions away.
    for (int i = 0; i < 2; ++i)
      scaledSquares_[i] =
          squares_[i].isNull() || squares_[i].width() == size
              ? squares_[i]
              : squares_[i].scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaledSize_ = size;
  }
  // Replaces what is underneath, alpha included, where DrawPiece blends over it.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(x, y, scaledSquares_[index]);
}

}  // namespace korvel
