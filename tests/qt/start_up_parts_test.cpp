// The parts that make the window start sooner: the fonts prepared on a thread
// of their own and the picture decoded on another.
#include <gtest/gtest.h>

#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qt/picture_file.h"
#include "qt/window_font.h"
#include "qt_app.h"
#include "support/form_fixture.h"

namespace mxv {
namespace {

using test::WorkFolder;

// A small picture with a different colour in each corner, saved as path.
QImage SavePicture(const std::string& path) {
  // Six by four, so each corner is its own pixel: a decode that flipped the rows or the columns
  // would move these four colours and fail the comparisons that follow.
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(5, 0, qRgb(0, 255, 0));
  image.setPixel(0, 3, qRgb(0, 0, 255));
  image.setPixel(5, 3, qRgb(10, 20, 30));
  // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions that return
  // void; a failed save still fails the test.
  EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
  return image;
}

TEST(PictureFileTest, ShowsTheSamePictureAsReadingItDirectly) {
  test::TestApplication();
  WorkFolder folder;
  const std::string path = folder.Path() + "/picture.bmp";
  const QImage saved = SavePicture(path);
  PictureFile picture;
  picture.Load(QString::fromStdString(path));
  // Both sides are brought to the saved image's format, so the comparison is of pixels and not of
  // how the pixmap stores them.
  const QImage shown = picture.Pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, saved);
  EXPECT_EQ(shown,
            QPixmap(QString::fromStdString(path)).toImage().convertToFormat(QImage::Format_RGB32));
  // Asked again, it is the same pixmap.
  EXPECT_EQ(picture.Pixmap().cacheKey(), picture.Pixmap().cacheKey());
}

// A Windows bitmap written byte by byte: 24 bits a pixel, uncompressed, rows
// padded to four bytes, bottom-up for a positive height and top-down for a
// negative one.
std::string Bitmap(int width, int height, int bitsPerPixel = 24) {
  // A negative height means top-down rows, but the row count is the same: Bitmap(6, -3) writes
  // three rows.
  const int rows = std::abs(height);
  const int bytesPerPixel = bitsPerPixel / 8;
  // Rows round up to a multiple of four bytes: 5 pixels at 24 bits are 15 bytes, stored as 16; 7
  // pixels are 21 bytes, stored as 24.
  const int stride = (width * bytesPerPixel + 3) / 4 * 4;
  // Writes value little-endian, lowest byte first, in the given number of bytes.
  const auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  std::string out = "BM";
  // File size: the 54 header bytes plus the pixel rows, e.g. Bitmap(5, 3) gives 54 + 16 * 3 = 102.
  le(out, static_cast<std::uint32_t>(54 + stride * rows), 4);
  le(out, 0, 4);
  // Offset of the pixels: straight after the 14-byte file header and the 40-byte info header.
  le(out, 54, 4);
  le(out, 40, 4);
  le(out, static_cast<std::uint32_t>(width), 4);
  le(out, static_cast<std::uint32_t>(height), 4);
  le(out, 1, 2);
  le(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
  // Compression 0, the uncompressed kind, followed by the size of the pixel data.
  le(out, 0, 4);
  le(out, static_cast<std::uint32_t>(stride * rows), 4);
  le(out, 2835, 4);
  le(out, 2835, 4);
  // No palette entries, and none of them required.
  le(out, 0, 4);
  le(out, 0, 4);
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < bytesPerPixel; ++c)
        line.push_back(static_cast<char>(row * 40 + x * 7 + c * 90));
    }
    // The padding bytes are zero, e.g. the 16th byte of a 5-pixel row.
    line.resize(static_cast<std::size_t>(stride), '\0');
    out += line;
  }
  return out;
}

// The reference: Qt's own reader on the same file, in the same format as AsShown.
QImage AsRead(const QString& path) {
  return QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
}

QImage AsShown(const QString& path) {
  PictureFile picture;
  picture.Load(path);
  return picture.Pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PictureFileTest, EveryBitmapShowsAsQtReadsIt) {
  test::TestApplication();
  WorkFolder folder;
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const std::string plain = Bitmap(5, 3);
  // only-a-header keeps the first 54 bytes, so its header promises 48 pixel bytes that are not
  // there.
  const std::vector<Case> cases = {
      {"bottom-up.bmp", plain},         {"padded.bmp", Bitmap(7, 4)},
      {"top-down.bmp", Bitmap(6, -3)},  {"one-pixel.bmp", Bitmap(1, 1)},
      {"32-bit.bmp", Bitmap(4, 2, 32)}, {"only-a-header.bmp", plain.substr(0, 54)},
  };
  for (const Case& c : cases) {
    folder.Write(c.Name, c.Bytes);
    const QString path = QString::fromStdString(folder.Path() + "/" + c.Name);
    EXPECT_EQ(AsShown(path), AsRead(path)) << c.Name;
  }
  // Without this, every case above could pass as two equal null images.
  EXPECT_FALSE(AsShown(QString::fromStdString(folder.Path() + "/padded.bmp")).isNull());

  // A bitmap cut short is left to Qt's reader, whose rows past the end are
  // whatever the memory held, so only its size can be compared.
  folder.Write("cut-short.bmp", plain.substr(0, plain.size() - 5));
  const QString cut = QString::fromStdString(folder.Path() + "/cut-short.bmp");
  // Only the sizes, as the comment above explains.
  EXPECT_EQ(AsShown(cut).size(), AsRead(cut).size());
}

TEST(PictureFileTest, TheBundledPictureShowsAsQtReadsIt) {
  test::TestApplication();
  const char* data = std::getenv("MXV316_TEST_DATA");
  ASSERT_NE(data, nullptr) << "MXV316_TEST_DATA is not set";
  const QString path = QString::fromUtf8(data) + QStringLiteral("/Icon/RadioScreenTallbrook.bmp");
  const QImage shown = AsShown(path);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown, AsRead(path));
}

TEST(PictureFileTest, NoPathAMissingFileOrAnotherFormatIsNoPicture) {
  test::TestApplication();
  WorkFolder folder;
  PictureFile picture;
  // Before any Load there is no picture.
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
  test::TestApplication();
  WorkFolder folder;
  const std::string first = folder.Path() + "/first.bmp";
  const std::string second = folder.Path() + "/second.bmp";
  SavePicture(first);
  QImage other(3, 3, QImage::Format_RGB32);
  other.fill(qRgb(1, 2, 3));
  ASSERT_TRUE(other.save(QString::fromStdString(second), "BMP"));
  PictureFile picture;
  picture.Load(QString::fromStdString(first));
  // Loaded at once after the first, while that one may still be decoding: the later path must win.
  picture.Load(QString::fromStdString(second));
  EXPECT_EQ(picture.Pixmap().toImage().convertToFormat(QImage::Format_RGB32), other);
  // An empty path clears the picture shown before.
  picture.Load(QString());
  EXPECT_TRUE(picture.Pixmap().isNull());
}

TEST(WindowFontTest, PreparingTheFontsInAnyOrderLeavesThemUsable) {
  test::TestApplication();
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
  // Whatever the order above, the fonts resolve to the window's families and measure text.
  EXPECT_EQ(QFontInfo(WindowFont()).family().toStdString(), kWindowFontFamily);
  EXPECT_EQ(QFontInfo(ListFont()).family().toStdString(), kListFontFamily);
  EXPECT_GT(QFontMetrics(WindowFont()).horizontalAdvance(QStringLiteral("Transponderno.")), 0);
}

TEST(WindowFontTest, TheFormsClassicSansIsTheWindowsFamilyAtTheFormsSize) {
  test::TestApplication();
  // The form's classic sans maps to the window family at the form's exact size, while Courier New
  // passes through unchanged.
  const QFont label = ControlFont("MS Sans Serif", 9.75);
  EXPECT_EQ(label.family().toStdString(), kWindowFontFamily);
  EXPECT_DOUBLE_EQ(label.pointSizeF(), 9.75);
  EXPECT_EQ(ControlFont("Courier New", 10).family().toStdString(), "Courier New");
}

}  // namespace
}  // namespace mxv
