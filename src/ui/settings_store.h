#pragma once

#include <memory>

namespace mxv {

class RegistryStore;

// Where the window keeps its one setting between runs, the language. Each
// face says where: the window the user starts keeps it in the settings
// store; runs that must leave the user's settings alone keep it nowhere.
class LanguageStore {
 public:
  virtual ~LanguageStore() = default;
  // The stored language, English when none is stored.
  virtual int ReadStoredLanguage() = 0;
  virtual void SaveLanguage(int index) = 0;
};

// The language in the program's settings store.
class RegistryLanguageStore : public LanguageStore {
 public:
  explicit RegistryLanguageStore(std::shared_ptr<RegistryStore> registry);
  int ReadStoredLanguage() override;
  void SaveLanguage(int index) override;

 private:
  std::shared_ptr<RegistryStore> registry_;
};

// A language given for the run, never stored: for tests, benchmarks and
// tools that must not change the user's settings.
class FixedLanguageStore : public LanguageStore {
 public:
  explicit FixedLanguageStore(int stored = 1) : stored_(stored) {}
  int ReadStoredLanguage() override { return stored_; }
  // Kept nowhere, on purpose.
  void SaveLanguage(int) override {}

 private:
  int stored_;
};

}  // namespace mxv
