#include "qt/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/messages.h"

namespace mxv {
namespace {

// Where the toolkit's translations are: the toolkit's own folder, a
// "translations" folder beside the program where it brings its own, or the
// program itself (the Windows build carries the German one).
bool LoadToolkitGerman(QTranslator& translator) {
  for (const QString& folder :
       {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QStringLiteral(":/translations")}) {
    if (translator.load(QStringLiteral("qtbase_de"), folder)) return true;
  }
  return false;
}

}  // namespace

void ApplyToolkitLanguage(int language) {
  // One translator for the application's whole run.
  static QTranslator* german = nullptr;
  static bool installed = false;
  const bool wanted = language == kGerman;
  if (wanted == installed) return;
  if (wanted) {
    if (german == nullptr) {
      german = new QTranslator(QCoreApplication::instance());
      if (!LoadToolkitGerman(*german)) return;  // the toolkit's English stays
    }
    if (german->isEmpty()) return;
    QCoreApplication::installTranslator(german);
  } else {
    QCoreApplication::removeTranslator(german);
  }
  installed = wanted;
}

}  // namespace mxv
