// Draws the board's pictures (four pieces, two squares, the program icon, the icon of a PDN game
// file) and writes them as PNG.
//
//   korvel-pictures <folder>
//
// Everything is computed from closed-form shapes with a fixed-seed noise, each pixel supersampled,
// and written with our own PNG writer over zlib at a fixed level, so the same command on the same
// libraries gives the same bytes every time.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;  // every picture is square; the window scales them to the board

struct Colour {
  double r, g, b, a;  // 0..1, straight (not premultiplied)
};

Colour Mix(const Colour& x, const Colour& y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Colour Scale(const Colour& c, double f) {
  return {std::clamp(c.r * f, 0.0, 1.0), std::clamp(c.g * f, 0.0, 1.0), std::clamp(c.b * f, 0.0, 1.0), c.a};
}

// Paints `top` over `bottom` (straight alpha in and out).
Colour Over(const Colour& top, const Colour& bottom) {
  const double a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto channel = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a};
}

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// ---- Noise: value noise on a lattice that wraps at `period`, from a fixed hash -------------

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

double Lattice(int x, int y, int period, std::uint32_t seed) {
  const auto wrap = [period](int v) { return static_cast<std::uint32_t>(((v % period) + period) % period); };
  return (Hash(wrap(x), wrap(y), seed) & 0xFFFF) / 65535.0;
}

double ValueNoise(double x, double y, int period, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const double fx = SmoothStep(0, 1, x - x0);
  const double fy = SmoothStep(0, 1, y - y0);
  const double top = Lattice(x0, y0, period, seed) * (1 - fx) + Lattice(x0 + 1, y0, period, seed) * fx;
  const double bottom =
      Lattice(x0, y0 + 1, period, seed) * (1 - fx) + Lattice(x0 + 1, y0 + 1, period, seed) * fx;
  return top * (1 - fy) + bottom * fy;
}

// ---- Pictures ----------------------------------------------------------------------------

using Picture = std::vector<Colour>;  // kSize x kSize, row by row

// A square of wood: a base colour with long soft grain lines and a faint fine fleck, quiet
// enough that pieces stay the eye's first stop at any board size.
Picture Square(const Colour& base, double grainDepth, std::uint32_t seed) {
  Picture picture(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double u = x / static_cast<double>(kSize);
      const double v = y / static_cast<double>(kSize);
      // Grain runs across the square: stretched noise, bent by a slow second noise.
      const double bend = ValueNoise(u * 3, v * 3, 3, seed + 7) * 2.0;
      const double grain = ValueNoise(u * 2, v * 24 + bend * 3, 24, seed);
      const double fleck = ValueNoise(u * 64, v * 64, 64, seed + 13);
      const double rings = 0.5 + 0.5 * std::sin((v * 9 + bend * 1.3 + grain * 0.8) * 2 * M_PI);
      const double f = 1 + grainDepth * ((grain - 0.5) * 1.0 + (rings - 0.5) * 0.6) + 0.015 * (fleck - 0.5);
      picture[y * kSize + x] = Scale(base, f);
    }
  return picture;
}

struct Point {
  double x, y;
};

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool InsidePolygon(Point p, const std::vector<Point>& polygon) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point& a = polygon[i];
    const Point& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Signed distance to the crown (negative inside), in units of the piece radius. The crown is a
// band with three points, each tipped by a ball: readable as a king down to 24 pixels a square.
double CrownDistance(Point p) {
  static const std::vector<Point> outline = {{-0.44, 0.30},  {-0.44, 0.10}, {-0.54, -0.30},
                                             {-0.24, -0.04}, {0.0, -0.42},  {0.24, -0.04},
                                             {0.54, -0.30},  {0.44, 0.10},  {0.44, 0.30}};
  double d = 1e9;
  for (std::size_t i = 0; i < outline.size(); ++i)
    d = std::min(d, SegmentDistance(p, outline[i], outline[(i + 1) % outline.size()]));
  if (InsidePolygon(p, outline)) d = -d;
  for (const Point ball : {Point{-0.54, -0.34}, Point{0.0, -0.47}, Point{0.54, -0.34}})
    d = std::min(d, std::hypot(p.x - ball.x, p.y - ball.y) - 0.085);
  return d;
}

struct PieceStyle {
  Colour face;    // the top of the piece
  Colour side;    // the turned edge seen below the top
  Colour groove;  // the turned rings
};

// One sample of a piece at (x, y) in units of the radius, centre at 0: a soft shadow, the
// piece's edge seen a little from above, a bevelled rim lit from the upper left, two turned
// rings, a gentle gloss, and for a king the crown.
Colour PieceSample(double x, double y, const PieceStyle& style, bool king) {
  Colour out{0, 0, 0, 0};
  // Shadow on the board, down and to the right.
  const double shadow = std::hypot(x - 0.05, y - 0.09);
  out = Over({0, 0, 0, 0.42 * SmoothStep(1.06, 0.86, shadow)}, out);
  // The edge: the same disc a little lower, darker, with light fading round its bottom.
  const double thickness = 0.07;
  const double edge = std::hypot(x, y - thickness);
  if (edge <= 0.98) {
    const double light = 0.80 + 0.25 * std::clamp(-x, -1.0, 1.0);
    Colour side = Scale(style.side, light);
    // Fine vertical turning lines on the edge.
    side = Scale(side, 1 + 0.05 * std::sin(std::atan2(y - thickness, x) * 90));
    out = Over(side, out);
  }
  const double r = std::hypot(x, y);
  if (r > 0.98) return out;
  // The top face. Near the rim the surface rounds off; its normal tilts outward there.
  const Point light = {-0.55, -0.65};
  const double lightLength = std::hypot(light.x, light.y);
  double shade = 1.0;
  const double rimStart = 0.80;
  if (r > rimStart) {
    const double tilt = (r - rimStart) / (0.98 - rimStart);  // 0 flat, 1 at the edge
    const double along = (x * light.x + y * light.y) / (r * lightLength);
    shade += 0.42 * tilt * along - 0.10 * tilt * tilt;
  } else {
    shade += 0.06 * (x * light.x + y * light.y) / lightLength;  // a faint slope across the face
  }
  Colour face = Scale(style.face, shade);
  // Two turned rings: a dark cut with a lit lip on the side facing the light.
  for (const double ring : {0.74, 0.52}) {
    const double d = r - ring;
    const double cut = std::exp(-(d * d) / (2 * 0.012 * 0.012));
    face = Mix(face, style.groove, 0.55 * cut);
    const double lip = std::exp(-((d + 0.03) * (d + 0.03)) / (2 * 0.010 * 0.010));
    face = Mix(face, Colour{1, 1, 1, 1}, 0.18 * lip * (0.5 - 0.5 * (x + y) / (r + 1e-9)));
  }
  // Gloss: a soft oval highlight up and to the left.
  const double gx = (x + 0.38) / 0.42, gy = (y + 0.45) / 0.26;
  const double gloss = std::exp(-(gx * gx + gy * gy) * 1.6);
  face = Mix(face, Colour{1, 1, 1, 1}, 0.30 * gloss);
  if (king) {
    const double d = CrownDistance({x / 0.95, (y - 0.02) / 0.95});
    const Colour goldLight{0.99, 0.86, 0.40, 1}, goldDark{0.80, 0.55, 0.10, 1}, outline{0.30, 0.18, 0.02, 1};
    if (d < 0.045) {
      Colour gold = Mix(goldLight, goldDark, std::clamp((y + 0.45) / 0.8, 0.0, 1.0));
      // The band's two lines and a jewel make the crown read as one object.
      if (std::abs(y - 0.12) < 0.02 || std::abs(y - 0.24) < 0.015) gold = Scale(gold, 0.78);
      if (std::hypot(x, y - 0.18) < 0.045) gold = Colour{0.75, 0.08, 0.10, 1};
      face = d < 0 ? gold : outline;
    }
  }
  face.a = 1;
  return Over(face, out);
}

// A picture from a colour at any point (pixel units): each pixel the premultiplied mean of
// samples x samples points spread evenly over it.
template <class Sample>
Picture Supersampled(int samples, const Sample& sample) {
  Picture picture(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < samples; ++j)
        for (int k = 0; k < samples; ++k) {
          const Colour c = sample(x + (k + 0.5) / samples, y + (j + 0.5) / samples);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      const double n = samples * samples;
      picture[y * kSize + x] = a > 0 ? Colour{r / a, g / a, b / a, a / n} : Colour{0, 0, 0, 0};
    }
  return picture;
}

Picture Piece(const PieceStyle& style, bool king) {
  constexpr int kSamples = 4;  // 16 samples a pixel keep the rim and the crown smooth
  const double radius = kSize * 0.45;
  const double centre = kSize / 2.0;
  return Supersampled(kSamples, [&](double x, double y) {
    return PieceSample((x - centre) / radius, (y - centre) / radius, style, king);
  });
}

// The program's icon: a red king on a dark square with rounded corners.
Picture Icon(const Picture& square, const Picture& king) {
  Picture picture(kSize * kSize);
  const double corner = kSize * 0.16;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double dx = std::max({corner - (x + 0.5), (x + 0.5) - (kSize - corner), 0.0});
      const double dy = std::max({corner - (y + 0.5), (y + 0.5) - (kSize - corner), 0.0});
      const double coverage = std::clamp(corner - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
      Colour base = square[y * kSize + x];
      base.a = coverage;
      picture[y * kSize + x] = base;
    }
  // The king a little smaller than on the board, so the shadow stays inside the icon.
  const double scale = 1.12;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int sx = static_cast<int>((x - kSize / 2.0) * scale + kSize / 2.0);
      const int sy = static_cast<int>((y - kSize / 2.0) * scale + kSize / 2.0);
      if (sx < 0 || sy < 0 || sx >= kSize || sy >= kSize) continue;
      Colour& target = picture[y * kSize + x];
      const double a = target.a;
      target = Over(king[sy * kSize + sx], target);
      target.a = std::min(target.a, std::max(a, king[sy * kSize + sx].a) * (a > 0 ? 1.0 : 0.0));
    }
  return picture;
}

// The icon of a game file (application/x-checkers-pdn): a sheet with its top right corner folded
// down, two lines of move text, and under them a corner of a board with a man of each colour.
Picture GameFileIcon(const Picture& light, const Picture& dark, const Picture& redMan, const Picture& whiteMan) {
  constexpr double kLeft = 40, kRight = 216, kTop = 12, kBottom = 244, kFold = 52;
  constexpr double kBoardLeft = 64, kBoardTop = 100, kCell = 32;  // 4 x 4 cells
  const Colour paper{0.98, 0.97, 0.94, 1}, edge{0.45, 0.43, 0.40, 1}, fold{0.86, 0.84, 0.80, 1};
  const Colour ink{0.55, 0.53, 0.50, 1};
  // Picture `p` scaled onto a cell whose top left corner is (cx, cy), at the point (x, y).
  auto fromPicture = [](const Picture& p, double cx, double cy, double size, double x, double y) {
    const int sx = std::clamp(static_cast<int>((x - cx) / size * kSize), 0, kSize - 1);
    const int sy = std::clamp(static_cast<int>((y - cy) / size * kSize), 0, kSize - 1);
    return p[sy * kSize + sx];
  };
  auto sample = [&](double x, double y) -> Colour {
    if (x < kLeft || x > kRight || y < kTop || y > kBottom) return {0, 0, 0, 0};
    // The fold: above the diagonal from (right - fold, top) to (right, top + fold) is cut away,
    // the triangle below it is the back of the sheet.
    const double beyond = (x - (kRight - kFold)) + (kTop - y);
    if (beyond > 0) return {0, 0, 0, 0};
    const bool onFold = x > kRight - kFold && y < kTop + kFold;
    const double border = std::min({x - kLeft, kRight - x, y - kTop, kBottom - y, -beyond / std::sqrt(2.0)});
    if (border < 4) return edge;
    if (onFold) return (kRight - x) < 4 || (y - kTop - kFold) > -4 ? edge : fold;
    for (int line = 0; line < 2; ++line) {
      const double top = 36 + line * 24, right = line == 0 ? 150 : 184;
      if (y >= top && y < top + 10 && x >= kBoardLeft && x < right) return ink;
    }
    const double bx = x - kBoardLeft, by = y - kBoardTop;
    if (bx < 0 || by < 0 || bx >= 4 * kCell || by >= 4 * kCell) return paper;
    const int column = static_cast<int>(bx / kCell), row = static_cast<int>(by / kCell);
    const double cx = kBoardLeft + column * kCell, cy = kBoardTop + row * kCell;
    Colour square = fromPicture((row + column) % 2 == 0 ? light : dark, cx, cy, kCell, x, y);
    if (row == 1 && column == 2) square = Over(fromPicture(whiteMan, cx, cy, kCell, x, y), square);
    if (row == 2 && column == 1) square = Over(fromPicture(redMan, cx, cy, kCell, x, y), square);
    return square;
  };
  return Supersampled(4, sample);
}

// ---- PNG ---------------------------------------------------------------------------------

void PutBig32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBig32(out, static_cast<std::uint32_t>(crc));
}

unsigned char Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<unsigned char>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

bool WritePng(const std::string& path, const Picture& picture) {
  std::vector<unsigned char> raw;  // straight RGBA, 8 bits a channel
  for (const Colour& c : picture)
    for (const double v : {c.r, c.g, c.b, c.a})
      raw.push_back(static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255)));
  // Every row with the Paeth filter: the pictures are smooth, which it suits best.
  const int stride = kSize * 4;
  std::vector<unsigned char> filtered;
  for (int y = 0; y < kSize; ++y) {
    filtered.push_back(4);
    for (int i = 0; i < stride; ++i) {
      const int a = i >= 4 ? raw[y * stride + i - 4] : 0;
      const int b = y > 0 ? raw[(y - 1) * stride + i] : 0;
      const int c = (i >= 4 && y > 0) ? raw[(y - 1) * stride + i - 4] : 0;
      filtered.push_back(static_cast<unsigned char>(raw[y * stride + i] - Paeth(a, b, c)));
    }
  }
  uLongf packedSize = compressBound(filtered.size());
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(), filtered.size(), 9) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBig32(header, kSize);
  PutBig32(header, kSize);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: korvel-pictures <folder>\n");
    return 1;
  }
  const std::string folder = argv[1];
  const PieceStyle red{{0.74, 0.10, 0.09, 1}, {0.42, 0.04, 0.04, 1}, {0.36, 0.03, 0.03, 1}};
  const PieceStyle white{{0.93, 0.90, 0.82, 1}, {0.62, 0.58, 0.50, 1}, {0.55, 0.50, 0.42, 1}};
  const Picture dark = Square({0.23, 0.42, 0.27, 1}, 0.09, 11);
  const Picture light = Square({0.93, 0.86, 0.70, 1}, 0.05, 5);
  const Picture redMan = Piece(red, false), whiteMan = Piece(white, false);
  const Picture redKing = Piece(red, true);
  const std::array<std::pair<const char*, Picture>, 8> pictures = {{
      {"red_man.png", redMan},
      {"white_man.png", whiteMan},
      {"red_king.png", redKing},
      {"white_king.png", Piece(white, true)},
      {"light_square.png", light},
      {"dark_square.png", dark},
      {"korvel.png", Icon(dark, redKing)},
      {"application-x-checkers-pdn.png", GameFileIcon(light, dark, redMan, whiteMan)},
  }};
  for (const auto& [name, picture] : pictures) {
    if (!WritePng(folder + "/" + name, picture)) {
      std::printf("cannot write %s/%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
