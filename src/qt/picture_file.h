#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <future>

namespace mxv {

// A picture file decoded on a thread of its own, so that reading it overlaps
// the window's start; the first paint that needs it waits for the rest.
class PictureFile {
 public:
  PictureFile() = default;
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  ~PictureFile();

  // Starts reading path; an empty path or an unreadable file is no picture.
  void Load(const QString& path);
  // The picture (null for none), once read.
  const QPixmap& Pixmap();

 private:
  std::future<QImage> reading_;
  QPixmap pixmap_;
};

}  // namespace mxv
