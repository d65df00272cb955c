#include "qt/picture_file.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <string_view>

#include "qt/plain_bitmap.h"

namespace mxv {
namespace {

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// A plain bitmap (the bundled picture's kind) is copied straight into the
// pixels: Qt's general reader passes every pixel through colour masks and
// takes several times as long. Anything else goes to Qt's reader.
QImage ReadPicture(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray head = file.peek(static_cast<qint64>(kPlainBitmapHeadSize));
    if (const std::optional<PlainBitmap> bitmap = ReadPlainBitmapHead(View(head))) {
      const QByteArray bytes = file.readAll();
      if (PlainBitmapFits(*bitmap, static_cast<std::size_t>(bytes.size()))) {
        QImage image(bitmap->Width, bitmap->Height, QImage::Format_RGB32);
        if (!image.isNull() &&
            ReadPlainBitmapPixels(View(bytes), *bitmap,
                                  reinterpret_cast<std::uint32_t*>(image.bits()),
                                  static_cast<std::size_t>(image.bytesPerLine()) / 4)) {
          return image;
        }
      }
    }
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
