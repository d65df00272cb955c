#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#endif

namespace mxv::test {

// An environment variable's value (UTF-8), or nothing when it is not set.
inline std::optional<std::string> GetEnv(const std::string& name) {
#ifdef _WIN32
  const wchar_t* value = ::_wgetenv(WideFromUtf8(name).c_str());
  if (!value) return std::nullopt;
  return Utf8FromWide(value);
#else
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
#endif
}

// Sets or (with nothing) removes an environment variable. Windows keeps two
// copies, the C library's and the system's (which GetTempPathW reads); both
// change. An empty value removes the variable there.
inline void SetEnv(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  const std::wstring wideName = WideFromUtf8(name);
  const std::wstring wideValue = value ? WideFromUtf8(*value) : std::wstring();
  ::_wputenv((wideName + L"=" + wideValue).c_str());
  ::SetEnvironmentVariableW(wideName.c_str(), wideValue.empty() ? nullptr : wideValue.c_str());
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

// Sets (or removes) a variable for one scope and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)), old_(GetEnv(name_)) {
    SetEnv(name_, value);
  }
  ~ScopedEnv() { SetEnv(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace mxv::test
