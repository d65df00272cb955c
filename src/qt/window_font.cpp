#include "qt/window_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef MXV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace mxv {
namespace {

constexpr const char* kClassicSans = "MS Sans Serif";

// The thread that loads fonts beside the start. It loads the font
// configuration at once, then waits to hear whether the application exists
// (Qt's font database needs it) or the window no longer needs its help.
struct FontPreparation {
  enum class Next { kWait, kDatabase, kStop };
  std::thread Thread;
  std::mutex Mutex;
  std::condition_variable Changed;
  Next Step = Next::kWait;

  void Tell(Next step) {
    {
      const std::lock_guard lock(Mutex);
      if (Step == Next::kWait) Step = step;
    }
    Changed.notify_all();
  }
  // Joined on every way out, an early one (--help) too.
  ~FontPreparation() {
    Tell(Next::kStop);
    if (Thread.joinable()) Thread.join();
  }
};

FontPreparation& Preparation() {
  static FontPreparation preparation;
  return preparation;
}

// Where the Liberation families are missing (Windows), their metric twins stand in.
// Registered once, on the window's thread, before any other thread looks.
// (Windows names its own fonts already.)
void RegisterSubstitutes() {
#ifndef _WIN32
  static const bool registered = [] {
    QFont::insertSubstitution(QString::fromLatin1(kWindowFontFamily),
                              QStringLiteral("Arial Narrow"));
    QFont::insertSubstitution(QString::fromLatin1(kMenuFontFamily), QStringLiteral("Arial"));
    return true;
  }();
  (void)registered;
#endif
}

QFont FamilyFont(const QString& family, double pointSize, int stretch = QFont::Unstretched) {
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  if (pointSize > 0) font.setPointSizeF(pointSize);
  // On Windows set even where unstretched: a font inherits what it leaves
  // unset, and the window's own is narrowed there. Elsewhere only where
  // asked: Qt widens a narrow family (Liberation Sans Narrow) to the width a
  // font names.
#ifdef _WIN32
  font.setStretch(stretch);
#else
  if (stretch != QFont::Unstretched) font.setStretch(stretch);
#endif
  return font;
}

#ifdef MXV_HAVE_FONTCONFIG
void LoadFontDatabase() {
  QFontDatabase::families();
  // Loading a font looks up its family's fallbacks, which Qt keeps for every
  // thread; the font itself is this thread's and goes with it.
  QFontMetrics(FamilyFont(QString::fromLatin1(kWindowFontFamily), kWindowFontPointSize,
                          kWindowFontStretch))
      .height();
  QFontMetrics(FamilyFont(QString::fromLatin1(kMenuFontFamily), kMenuFontPointSize)).height();
  QFontMetrics(ListFont()).height();
}
#endif

}  // namespace

QFont WindowFont() {
  RegisterSubstitutes();
  return FamilyFont(QString::fromLatin1(kWindowFontFamily), kWindowFontPointSize,
                    kWindowFontStretch);
}

QFont MenuFont() {
  RegisterSubstitutes();
  return FamilyFont(QString::fromLatin1(kMenuFontFamily), kMenuFontPointSize);
}

QFont ListFont() {
  QFont font(QString::fromLatin1(kListFontFamily));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(kListFontPointSize);
#ifdef _WIN32
  font.setStretch(QFont::Unstretched);  // not the window's narrowed width
#endif
  return font;
}

void PrepareFonts() {
#ifdef MXV_HAVE_FONTCONFIG
  FontPreparation& preparation = Preparation();
  if (preparation.Thread.joinable()) return;
  preparation.Thread = std::thread([&preparation] {
    // Parsing the configuration and its caches is most of the font
    // database's first use; Qt's own FcInit() later finds it done.
    FcInit();
    std::unique_lock lock(preparation.Mutex);
    preparation.Changed.wait(lock,
                             [&] { return preparation.Step != FontPreparation::Next::kWait; });
    const bool load = preparation.Step == FontPreparation::Next::kDatabase;
    lock.unlock();
    if (load) LoadFontDatabase();
  });
#endif
}

void PrepareFontDatabase() {
  RegisterSubstitutes();
  Preparation().Tell(FontPreparation::Next::kDatabase);
}

void WaitForFonts() {
  FontPreparation& preparation = Preparation();
  preparation.Tell(FontPreparation::Next::kStop);
  if (preparation.Thread.joinable()) preparation.Thread.join();
}

QFont ControlFont(const std::string& name, double pointSize) {
  RegisterSubstitutes();
  if (name == kClassicSans)
    return FamilyFont(QString::fromLatin1(kWindowFontFamily), pointSize, kWindowFontStretch);
  return FamilyFont(QString::fromUtf8(name), pointSize);
}

}  // namespace mxv
