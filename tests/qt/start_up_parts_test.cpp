// The parts that make the window start sooner: the fonts prepared on a thread
// of their own and the picture decoded on another.
#include <gtest/gtest.h>

#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <string>

#include "qt/picture_file.h"
#include "qt/window_font.h"
#include "qt_app.h"
#include "ui/form_fixture.h"

namespace mxv {
namespace {

using testing::TempFolder;

// A small picture with a different colour in each corner, saved as path.
QImage SavePicture(const std::string& path) {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(5, 0, qRgb(0, 255, 0));
  image.setPixel(0, 3, qRgb(0, 0, 255));
  image.setPixel(5, 3, qRgb(10, 20, 30));
  EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
  return image;
}

TEST(PictureFileTest, ShowsTheSamePictureAsReadingItDirectly) {
  testing::TestApplication();
  TempFolder folder;
  const std::string path = folder.Path() + "/picture.bmp";
  const QImage saved = SavePicture(path);
  PictureFile picture;
  picture.Load(QString::fromStdString(path));
  const QImage shown = picture.Pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, saved);
  EXPECT_EQ(shown,
            QPixmap(QString::fromStdString(path)).toImage().convertToFormat(QImage::Format_RGB32));
  // Asked again, it is the same pixmap.
  EXPECT_EQ(picture.Pixmap().cacheKey(), picture.Pixmap().cacheKey());
}

TEST(PictureFileTest, NoPathAMissingFileOrAnotherFormatIsNoPicture) {
  testing::TestApplication();
  TempFolder folder;
  PictureFile picture;
  EXPECT_TRUE(picture.Pixmap().isNull());
  picture.Load(QString());
  EXPECT_TRUE(picture.Pixmap().isNull());
  picture.Load(QString::fromStdString(folder.Path() + "/missing.bmp"));
  EXPECT_TRUE(picture.Pixmap().isNull());
  folder.Write("text.bmp", "not a picture");
  picture.Load(QString::fromStdString(folder.Path() + "/text.bmp"));
  EXPECT_TRUE(picture.Pixmap().isNull());
}

TEST(PictureFileTest, ALaterPictureReplacesOneStillBeingRead) {
  testing::TestApplication();
  TempFolder folder;
  const std::string first = folder.Path() + "/first.bmp";
  const std::string second = folder.Path() + "/second.bmp";
  SavePicture(first);
  QImage other(3, 3, QImage::Format_RGB32);
  other.fill(qRgb(1, 2, 3));
  ASSERT_TRUE(other.save(QString::fromStdString(second), "BMP"));
  PictureFile picture;
  picture.Load(QString::fromStdString(first));
  picture.Load(QString::fromStdString(second));
  EXPECT_EQ(picture.Pixmap().toImage().convertToFormat(QImage::Format_RGB32), other);
  picture.Load(QString());
  EXPECT_TRUE(picture.Pixmap().isNull());
}

TEST(WindowFontTest, PreparingTheFontsInAnyOrderLeavesThemUsable) {
  testing::TestApplication();
  // Waiting with nothing prepared, preparing twice, asking for the database
  // more than once: each returns, and the fonts are the window's.
  WaitForFonts();
  PrepareFonts();
  PrepareFonts();
  PrepareFontDatabase();
  PrepareFontDatabase();
  WaitForFonts();
  WaitForFonts();
  PrepareFonts();
  WaitForFonts();
  EXPECT_EQ(QFontInfo(WindowFont()).family().toStdString(), kWindowFontFamily);
  EXPECT_EQ(QFontInfo(ListFont()).family().toStdString(), kListFontFamily);
  EXPECT_GT(QFontMetrics(WindowFont()).horizontalAdvance(QStringLiteral("Transponderno.")), 0);
}

TEST(WindowFontTest, TheFormsClassicSansIsTheWindowsFamilyAtTheFormsSize) {
  testing::TestApplication();
  const QFont label = ControlFont("MS Sans Serif", 9.75);
  EXPECT_EQ(label.family().toStdString(), kWindowFontFamily);
  EXPECT_DOUBLE_EQ(label.pointSizeF(), 9.75);
  EXPECT_EQ(ControlFont("Courier New", 10).family().toStdString(), "Courier New");
}

}  // namespace
}  // namespace mxv
