#include "storage/cls_ini.h"

#include <algorithm>

#include "platform/app_error.h"
#include "platform/classic_number.h"
#include "platform/cp1252.h"
#include "platform/files.h"

namespace mxv {
namespace {

// The read's buffer holds 255 characters with the closing NUL.
constexpr std::size_t kValueLength = 254;

}  // namespace

void clsIni::SetPath(const std::string& sPath) {
  if (sPath != path_) copy_.reset();
  path_ = sPath;
}

ProfileText* clsIni::Copy() const {
  if (!copy_) {
    try {
      copy_.emplace(LoadProfileFile(path_));
    } catch (const AppError&) {
      // A file that cannot be read reads as empty, is never replaced, and is
      // tried again at the next access.
      return nullptr;
    }
  }
  return &*copy_;
}

std::string clsIni::Value() const {
  const ProfileText* text = Copy();
  const std::optional<std::string> value =
      text ? text->Read(Utf8ToCp1252(section_), Utf8ToCp1252(key_)) : std::nullopt;
  std::string bytes = value ? *value : Utf8ToCp1252(default_);
  if (bytes.size() > kValueLength) bytes.resize(kValueLength);
  return Cp1252ToUtf8(bytes);
}

void clsIni::SetValue(const std::string& sValue) {
  std::string value = sValue;
  std::erase(value, '\0');
  Change([&](ProfileText& p) {
    p.Write(Utf8ToCp1252(section_), Utf8ToCp1252(key_), Utf8ToCp1252(value));
  });
}

void clsIni::Change(const std::function<void(ProfileText&)>& change) {
  ProfileText* text = Copy();
  if (!text) {
    lastReturnCode_ = 0;
    return;
  }
  const std::uint64_t before = text->Revision();
  try {
    change(*text);
    // A change that changes nothing writes nothing.
    if (text->Revision() != before) WriteFileAtomically(path_, text->Bytes());
    lastReturnCode_ = 1;
  } catch (const AppError&) {
    // The profile functions report a refused write only through this code.
    // The file holds what it held, so the copy is read from it again.
    copy_.reset();
    lastReturnCode_ = 0;
  }
}

std::int32_t clsIni::CLngDefault(const std::string& sString, std::int32_t lDefault) {
  try {
    return ClassicToInt32(sString, "clsIni");
  } catch (const AppError&) {
    return lDefault;
  }
}

void clsIni::SaveFormPosition(const WindowGeometry& frmThis) {
  const std::string savedKey = key_;
  bool ok = true;
  const auto put = [&](const char* key, std::int32_t value) {
    key_ = key;
    SetValue(std::to_string(value));
    ok = ok && Success();
  };
  const WindowGeometry::State state = frmThis.WindowState();
  if (state != WindowGeometry::State::kMinimized) {
    put("Maximised", state == WindowGeometry::State::kMaximized ? 1 : 0);
    if (state == WindowGeometry::State::kNormal) {
      put("Left", frmThis.Left());
      put("Top", frmThis.Top());
      put("Width", frmThis.Width());
      put("Height", frmThis.Height());
    }
  }
  key_ = savedKey;
  if (!ok) lastReturnCode_ = 0;
}

void clsIni::LoadFormPosition(WindowGeometry& frmThis, std::int32_t lMinWidth,
                              std::int32_t lMinHeight) {
  const std::string savedKey = key_;
  const std::string savedDefault = default_;
  default_ = "FAIL";
  const auto get = [&](const char* key, std::int32_t current) {
    key_ = key;
    return CLngDefault(Value(), current);
  };
  std::int32_t left = get("Left", frmThis.Left());
  std::int32_t top = get("Top", frmThis.Top());
  std::int32_t width = std::max(get("Width", frmThis.Width()), lMinWidth);
  std::int32_t height = std::max(get("Height", frmThis.Height()), lMinHeight);

  // Four screen pixels from every edge: move the window in first, then shrink it.
  const std::int32_t marginX = 4 * frmThis.PixelWidth();
  const std::int32_t marginY = 4 * frmThis.PixelHeight();
  const std::int32_t right = frmThis.ScreenWidth() - marginX;
  const std::int32_t bottom = frmThis.ScreenHeight() - marginY;
  left = std::max(left, marginX);
  top = std::max(top, marginY);
  if (left + width > right) left = std::max(right - width, marginX);
  if (left + width > right) width = right - left;
  if (top + height > bottom) top = std::max(bottom - height, marginY);
  if (top + height > bottom) height = bottom - top;
  if (width >= lMinWidth && height >= lMinHeight) frmThis.Move(left, top, width, height);
  if (get("Maximised", 0) != 0) frmThis.Maximize();

  key_ = savedKey;
  default_ = savedDefault;
}

}  // namespace mxv
