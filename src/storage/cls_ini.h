#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace mxv {

// A window as the form-position members see it: position and size in the
// window's own unit (twips), its state, and the screen it is on.
class WindowGeometry {
 public:
  enum class State { kNormal, kMinimized, kMaximized };
  virtual ~WindowGeometry() = default;
  virtual State WindowState() const = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void Move(int left, int top, int width, int height) = 0;
  virtual void Maximize() = 0;
  // The screen's size and the width and height of one screen pixel, in the
  // window's unit.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual int PixelWidth() const = 0;
  virtual int PixelHeight() const = 0;
};

// Reads and writes single keys of a profile file: set Path, Section and Key,
// then read or write Value. The file is read once, at the first access, and
// kept as this instance's copy until Path names another file; each command
// makes its own instance and drops it at its end. A write changes the copy and
// replaces the file at once; when that fails the file keeps what it held and
// the copy is read again. Texts are UTF-8 here and Windows-1252 in the file.
class clsIni {
 public:
  void SetPath(const std::string& sPath);
  void SetSection(const std::string& sSection) { section_ = sSection; }
  void SetKey(const std::string& sKey) { key_ = sKey; }

  // The key's value (at most 254 characters), or Default when it is missing.
  std::string Value() const;
  // Writes the key; LastReturnCode tells whether the file took it.
  void SetValue(const std::string& sValue);
  bool Success() const { return lastReturnCode_ != 0; }
  static std::int32_t CLngDefault(const std::string& sString, std::int32_t lDefault);

  // The window's place in the file. Not called yet: they stay with WindowGeometry,
  // through which the window is to save and restore its place.
  void SaveFormPosition(const WindowGeometry& frmThis);
  void LoadFormPosition(WindowGeometry& frmThis, std::int32_t lMinWidth, std::int32_t lMinHeight);

  // ---- Members the program never calls, defined in unused_ini_members.cpp ----
  // "Old callers": code written against the old program's interface.
  // The file set with SetPath; kept for old callers that read it back.
  const std::string& Path() const;
  // The section set with SetSection; kept for old callers that read it back.
  const std::string& Section() const;
  // The key set with SetKey; kept for old callers, tested so it stays right.
  const std::string& Key() const;
  // The text Value gives for a missing key; kept for old callers, tested so it stays right.
  const std::string& Default() const;
  // Sets that text; kept for old callers, tested so it stays right.
  void SetDefault(const std::string& sDefault);
  // The last write's result (0 refused); kept for old callers, tested so it stays right.
  std::int32_t LastReturnCode() const;
  // Deletes the key; kept for old callers, tested so it stays right.
  void DeleteKey();
  // Deletes the section; kept for old callers, tested so it stays right.
  void DeleteSection();
  // The key names of Section, each followed by one NUL; kept for old callers, tested.
  std::string INISection() const;
  // Removes the whole section (the text itself is not written); kept for old callers, tested.
  void SetINISection(const std::string& sSection);
  // The section names of the file, each followed by one NUL; kept for old callers, tested.
  std::string Sections() const;
  // Elements 1 to iCount of sKey (element 0 stays empty); kept for old callers, tested.
  void EnumerateCurrentSection(std::vector<std::string>& sKey, std::int32_t& iCount) const;
  // As above for the section names; kept for old callers, tested.
  void EnumerateAllSections(std::vector<std::string>& sSections, std::int32_t& iCount) const;

 private:
  // The copy of the file; nullptr when it exists but cannot be read.
  ProfileText* Copy() const;
  void Change(const std::function<void(ProfileText&)>& change);

  std::string path_;
  mutable std::optional<ProfileText> copy_;
  std::string section_;
  std::string key_;
  std::string default_;
  std::int32_t lastReturnCode_ = 0;
};

}  // namespace mxv
