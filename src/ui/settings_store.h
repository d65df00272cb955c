#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mxv {

class RegistryStore;

// Where the window keeps what it remembers between runs: the language, the
// projects last opened or saved, and its place on the screen. Each face says
// where: the window the user starts keeps them in the settings store; runs
// that must leave the user's settings alone keep them for the run only.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored language, English when none is stored.
  virtual int ReadStoredLanguage() = 0;
  virtual void SaveLanguage(int index) = 0;
  // The projects, the latest first; at most kRecentProjects.
  virtual std::vector<std::string> ReadRecentProjects() = 0;
  virtual void SaveRecentProjects(const std::vector<std::string>& paths) = 0;
  // The window's place as the face writes it; "" when none is stored.
  virtual std::string ReadWindowPlace() = 0;
  virtual void SaveWindowPlace(const std::string& place) = 0;
};

inline constexpr std::size_t kRecentProjects = 8;

// The settings in the program's settings store: the language where it always
// was, the others per user.
class RegistrySettingsStore : public SettingsStore {
 public:
  explicit RegistrySettingsStore(std::shared_ptr<RegistryStore> registry);
  int ReadStoredLanguage() override;
  void SaveLanguage(int index) override;
  std::vector<std::string> ReadRecentProjects() override;
  void SaveRecentProjects(const std::vector<std::string>& paths) override;
  std::string ReadWindowPlace() override;
  void SaveWindowPlace(const std::string& place) override;

 private:
  std::shared_ptr<RegistryStore> registry_;
};

// A language given for the run, and the rest kept for the run only: for
// tests, benchmarks and tools that must not change the user's settings.
class FixedSettingsStore : public SettingsStore {
 public:
  explicit FixedSettingsStore(int stored = 1) : stored_(stored) {}
  int ReadStoredLanguage() override { return stored_; }
  // Kept nowhere, on purpose.
  void SaveLanguage(int) override {}
  std::vector<std::string> ReadRecentProjects() override { return recent_; }
  void SaveRecentProjects(const std::vector<std::string>& paths) override { recent_ = paths; }
  std::string ReadWindowPlace() override { return place_; }
  void SaveWindowPlace(const std::string& place) override { place_ = place; }

 private:
  int stored_;
  std::vector<std::string> recent_;
  std::string place_;
};

}  // namespace mxv
