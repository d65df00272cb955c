#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mxv {

// A Windows bitmap of 24 bits a pixel, uncompressed: the kind the bundled
// picture is. Read here without a toolkit, straight into the pixels; every
// other bitmap or format is left to Qt's reader.
struct PlainBitmap {
  int Width = 0;
  int Height = 0;
  bool TopDown = false;    // rows stored top first (a negative height in the file)
  std::size_t Offset = 0;  // of the first stored row
  std::size_t Stride = 0;  // bytes a stored row, padded to four
};

// The file header and the smallest info header.
inline constexpr std::size_t kPlainBitmapHeadSize = 54;

// The layout that a file's first bytes announce; nullopt for anything else.
std::optional<PlainBitmap> ReadPlainBitmapHead(std::string_view head);

// Whether a file of size bytes holds every row of bitmap.
bool PlainBitmapFits(const PlainBitmap& bitmap, std::size_t size);

// Copies the pixels as 0xFFRRGGBB, top row first, each row pitch pixels after
// the one before; false (nothing copied) when bytes end before the last row.
bool ReadPlainBitmapPixels(std::string_view bytes, const PlainBitmap& bitmap, std::uint32_t* out,
                           std::size_t pitch);

}  // namespace mxv
