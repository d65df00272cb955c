#include "qt/picture_file.h"

#include <QImageReader>

namespace mxv {

PictureFile::~PictureFile() {
  if (reading_.valid()) reading_.wait();
}

void PictureFile::Load(const QString& path) {
  if (reading_.valid()) reading_.wait();  // a later picture replaces it
  reading_ = {};
  pixmap_ = QPixmap();
  if (path.isEmpty()) return;
  // A QImage may be made on any thread; the pixmap only on the window's.
  reading_ = std::async(std::launch::async, [path] { return QImageReader(path).read(); });
}

const QPixmap& PictureFile::Pixmap() {
  if (reading_.valid()) pixmap_ = QPixmap::fromImage(reading_.get());
  return pixmap_;
}

}  // namespace mxv
