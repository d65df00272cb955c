#include "qt/picture_file.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

namespace mxv {
namespace {

constexpr qsizetype kBitmapHeadSize = 54;  // file header and the smallest info header

std::uint32_t Le32(const uchar* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const uchar* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct PlainBitmap {
  int Width = 0;
  int Rows = 0;
  bool TopDown = false;
  qsizetype Offset = 0;
  qsizetype Stride = 0;
};

// A Windows bitmap of 24 bits a pixel, uncompressed: the bundled picture's
// kind. Qt's general reader passes every pixel through colour masks, which
// takes several times as long as copying the bytes across.
bool IsPlainBitmap(const QByteArray& head, PlainBitmap& bitmap) {
  if (head.size() < kBitmapHeadSize) return false;
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  if (p[0] != 'B' || p[1] != 'M' || Le32(p + 14) < 40) return false;
  if (Le16(p + 26) != 1 || Le16(p + 28) != 24 || Le32(p + 30) != 0) return false;
  const auto width = static_cast<std::int32_t>(Le32(p + 18));
  const auto height = static_cast<std::int32_t>(Le32(p + 22));
  if (width <= 0 || width > 32767 || height == 0 || height > 32767 || height < -32767) {
    return false;
  }
  bitmap.Width = width;
  bitmap.Rows = std::abs(height);
  bitmap.TopDown = height < 0;
  bitmap.Offset = Le32(p + 10);
  bitmap.Stride = (static_cast<qsizetype>(width) * 3 + 3) / 4 * 4;
  return bitmap.Offset >= kBitmapHeadSize;
}

QImage ReadPlainBitmap(const QByteArray& bytes, const PlainBitmap& bitmap) {
  if (bitmap.Offset > bytes.size() || bitmap.Stride * bitmap.Rows > bytes.size() - bitmap.Offset) {
    return {};
  }
  QImage image(bitmap.Width, bitmap.Rows, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const auto* pixels = reinterpret_cast<const uchar*>(bytes.constData()) + bitmap.Offset;
  for (int y = 0; y < bitmap.Rows; ++y) {
    const uchar* in = pixels + bitmap.Stride * (bitmap.TopDown ? y : bitmap.Rows - 1 - y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
  }
  return image;
}

QImage ReadPicture(const QString& path) {
  QFile file(path);
  PlainBitmap bitmap;
  if (file.open(QIODevice::ReadOnly) && IsPlainBitmap(file.peek(kBitmapHeadSize), bitmap)) {
    QImage image = ReadPlainBitmap(file.readAll(), bitmap);
    if (!image.isNull()) return image;
  }
  return QImageReader(path).read();
}

}  // namespace

PictureFile::~PictureFile() {
  if (reading_.valid()) reading_.wait();
}

void PictureFile::Load(const QString& path) {
  if (reading_.valid()) reading_.wait();  // a later picture replaces it
  reading_ = {};
  pixmap_ = QPixmap();
  if (path.isEmpty()) return;
  // A QImage may be made on any thread; the pixmap only on the window's.
  reading_ = std::async(std::launch::async, [path] { return ReadPicture(path); });
}

const QPixmap& PictureFile::Pixmap() {
  if (reading_.valid()) pixmap_ = QPixmap::fromImage(reading_.get());
  return pixmap_;
}

}  // namespace mxv
