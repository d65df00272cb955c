// The window's reader of plain bitmaps (the picture beside the program may
// hold anything): a head it takes gives a sane layout, and the pixels come
// out exactly as the bytes say, or not at all when the file is too short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "qt/plain_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<mxv::PlainBitmap> bitmap =
      mxv::ReadPlainBitmapHead(bytes.substr(0, mxv::kPlainBitmapHeadSize));
  if (!bitmap) return 0;
  const auto width = static_cast<std::size_t>(bitmap->Width);
  const auto height = static_cast<std::size_t>(bitmap->Height);
  if (width == 0 || height == 0 || bitmap->Stride < 3 * width || bitmap->Stride % 4 != 0 ||
      bitmap->Stride > 3 * width + 3 || bitmap->Offset < mxv::kPlainBitmapHeadSize) {
    std::abort();
  }
  const bool fits = mxv::PlainBitmapFits(*bitmap, size);
  // A layout the bytes cannot hold is refused before anything is made for it.
  std::vector<std::uint32_t> pixels(fits ? width * height : 1, 0);
  const std::size_t pitch = fits ? width : 1;
  if (mxv::ReadPlainBitmapPixels(bytes, *bitmap, pixels.data(), pitch) != fits) std::abort();
  if (!fits) return 0;
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t stored = bitmap->TopDown ? y : height - 1 - y;
    const auto* in = data + bitmap->Offset + bitmap->Stride * stored;
    for (std::size_t x = 0; x < width; ++x, in += 3) {
      const std::uint32_t expected = 0xFF000000u | static_cast<std::uint32_t>(in[2]) << 16 |
                                     static_cast<std::uint32_t>(in[1]) << 8 | in[0];
      if (pixels[y * width + x] != expected) std::abort();
    }
  }
  return 0;
}
