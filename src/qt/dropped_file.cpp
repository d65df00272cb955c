/*
 * Accepts a drop only when it holds exactly one local file ending in .hex, .old or .cfg in any
 * letter case, returning its path with native separators as UTF-8; anything else gives nullopt.
 */
#include "qt/dropped_file.h"

#include <QDir>
#include <QList>
#include <QMimeData>
#include <QUrl>

namespace mxv {

std::optional<std::string> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  const QString path = urls.front().toLocalFile();
  bool known = false;
  for (const char* extension : {".hex", ".old", ".cfg"}) {
    known = known || path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
  }
  if (!known) return std::nullopt;
  return QDir::toNativeSeparators(path).toUtf8().toStdString();
}

}  // namespace mxv
