#include "ui/board/board_images.h"

#include <QByteArray>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE names a global function, so it is called from the global namespace.
static void RegisterPictures() { Q_INIT_RESOURCE(pictures); }

namespace korvel {

void EnsurePictureResources() {
  static const bool registered = (RegisterPictures(), true);
  (void)registered;
}

namespace {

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
    if (!file.open(QIODevice::ReadOnly)) return false;
    encoded[i] = file.readAll();
  }
  return LoadFrom(encoded);
}

bool BoardImages::LoadFrom(const std::array<QByteArray, 6>& encoded) {
  for (int i = 0; i < 6; ++i) {
    QImage decoded;
    if (!decoded.loadFromData(encoded[i], "PNG")) return false;
    if (decoded.isNull() || decoded.width() != decoded.height()) return false;
    const QImage image = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int code = kPictureCodes[i];
    const int w = image.width();
    if (code == kLightSquareCode || code == kDarkSquareCode) {
      squares_[code - kLightSquareCode] = image;
      scaledSize_ = 0;
      continue;
    }
    SourcePicture& picture = pieces_[code];
    picture.width = w;
    picture.pixels.assign(static_cast<std::size_t>(w) * w * 4, 0.0f);
    for (int y = 0; y < w; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        float* out = &picture.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
        out[0] = static_cast<float>(qRed(row[x]));
        out[1] = static_cast<float>(qGreen(row[x]));
        out[2] = static_cast<float>(qBlue(row[x]));
        out[3] = static_cast<float>(qAlpha(row[x]));
      }
    }
    renditions_[code] = QImage();
  }
  return true;
}

QImage RenderPiece(const float* pixels, int f, int s) {
  QImage out(s, s, QImage::Format_ARGB32_Premultiplied);
  // Enough samples per output pixel that every source pixel contributes when shrinking.
  const int n = std::max(1, (f + s - 1) / s);
  const double scale = static_cast<double>(f) / s;
  const auto clampIndex = [f](int v) { return std::clamp(v, 0, f - 1); };
  for (int t = 0; t < s; ++t) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(t));
    for (int i = 0; i < s; ++i) {
      double sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < n; ++j) {
        const double v = ((j + 0.5) / n + t) * scale - 0.5;
        const int v0 = static_cast<int>(std::floor(v));
        const double fv = v - v0;
        for (int k = 0; k < n; ++k) {
          const double u = (i + (k + 0.5) / n) * scale - 0.5;
          const int u0 = static_cast<int>(std::floor(u));
          const double fu = u - u0;
          const float* p00 = pixels + (static_cast<std::size_t>(clampIndex(v0)) * f + clampIndex(u0)) * 4;
          const float* p01 = pixels + (static_cast<std::size_t>(clampIndex(v0)) * f + clampIndex(u0 + 1)) * 4;
          const float* p10 = pixels + (static_cast<std::size_t>(clampIndex(v0 + 1)) * f + clampIndex(u0)) * 4;
          const float* p11 =
              pixels + (static_cast<std::size_t>(clampIndex(v0 + 1)) * f + clampIndex(u0 + 1)) * 4;
          for (int c = 0; c < 4; ++c)
            sum[c] += (p00[c] * (1 - fu) + p01[c] * fu) * (1 - fv) + (p10[c] * (1 - fu) + p11[c] * fu) * fv;
        }
      }
      int channel[4];
      for (int c = 0; c < 4; ++c) channel[c] = std::clamp(static_cast<int>(sum[c] / (n * n) + 0.5), 0, 255);
      // Premultiplied colour can never exceed its alpha.
      const int alpha = channel[3];
      row[i] =
          qRgba(std::min(channel[0], alpha), std::min(channel[1], alpha), std::min(channel[2], alpha), alpha);
    }
  }
  return out;
}

const QImage& BoardImages::PieceRendition(int code, int size) {
  static const QImage none;
  if (!IsPieceCode(code) || size <= 0) return none;
  const SourcePicture& picture = pieces_[code];
  if (picture.width == 0) return none;
  if (renditions_[code].width() != size)
    renditions_[code] = RenderPiece(picture.pixels.data(), picture.width, size);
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
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(x, y, scaledSquares_[index]);
}

}  // namespace korvel
