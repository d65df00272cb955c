/*
 * Recognises an uncompressed 24-bit Windows bitmap from its first bytes and copies its pixels
 * straight into a 32-bit image. The caller reads the head with ReadPlainBitmapHead, checks the
 * file's length with PlainBitmapFits, then calls ReadPlainBitmapPixels, which checks the length
 * again before it copies anything. Multi-byte fields are read little-endian.
 */
#include "qt/plain_bitmap.h"

#include <cstdlib>

namespace mxv {
namespace {

// Neither width nor height may be larger than this in either direction.
constexpr std::int32_t kMaxSide = 32767;

std::uint32_t Le32(const unsigned char* p) {
  // The last byte is widened to unsigned first, so shifting it to the top bits cannot go through a
  // signed int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<PlainBitmap> ReadPlainBitmapHead(std::string_view head) {
  if (head.size() < kPlainBitmapHeadSize) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  // "BM", an info header of at least the classic 40 bytes, one plane, 24 bits
  // a pixel, no compression.
  if (p[0] != 'B' || p[1] != 'M' || Le32(p + 14) < 40) return std::nullopt;
  if (Le16(p + 26) != 1 || Le16(p + 28) != 24 || Le32(p + 30) != 0) return std::nullopt;
  // The size fields are signed; a negative height means rows are stored top first.
  const auto width = static_cast<std::int32_t>(Le32(p + 18));
  const auto height = static_cast<std::int32_t>(Le32(p + 22));
  if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide) {
    return std::nullopt;
  }
  PlainBitmap bitmap;
  bitmap.Width = width;
  bitmap.Height = std::abs(height);
  bitmap.TopDown = height < 0;
  bitmap.Offset = Le32(p + 10);
  // Rows pad to a multiple of four bytes: a width of 5 takes 15 bytes and stores 16.
  bitmap.Stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  // Pixel rows cannot start inside the headers just read.
  if (bitmap.Offset < kPlainBitmapHeadSize) return std::nullopt;
  return bitmap;
}

bool PlainBitmapFits(const PlainBitmap& bitmap, std::size_t size) {
  // Offset is checked first, so size - Offset cannot wrap below zero.
  return bitmap.Offset <= size &&
         bitmap.Stride * static_cast<std::size_t>(bitmap.Height) <= size - bitmap.Offset;
}

bool ReadPlainBitmapPixels(std::string_view bytes, const PlainBitmap& bitmap, std::uint32_t* out,
                           std::size_t pitch) {
  if (!PlainBitmapFits(bitmap, bytes.size())) return false;
  const auto* rows = reinterpret_cast<const unsigned char*>(bytes.data()) + bitmap.Offset;
  for (int y = 0; y < bitmap.Height; ++y) {
    // Bottom-up files store the top row last: with a height of 3, output row 0 comes from stored
    // row 2.
    const int stored = bitmap.TopDown ? y : bitmap.Height - 1 - y;
    const unsigned char* in = rows + bitmap.Stride * static_cast<std::size_t>(stored);
    std::uint32_t* line = out + pitch * static_cast<std::size_t>(y);
    for (int x = 0; x < bitmap.Width; ++x, in += 3) {
      // Each stored pixel is blue, green, red; alpha is set opaque.
      line[x] = 0xFF000000u | static_cast<std::uint32_t>(in[2]) << 16 |
                static_cast<std::uint32_t>(in[1]) << 8 | in[0];
    }
  }
  return true;
}

}  // namespace mxv
