#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/transponder_catalogue.h"
#include "core/transponder_store.h"
#include "support/scripted_shell.h"
#include "support/test_folder.h"
#include "ui/frm_main.h"

namespace mxv::test {

// A fresh folder per test (a program folder or a scratch folder), removed
// afterwards, addressed by paths relative to it.
class WorkFolder {
 public:
  std::string Path() const { return folder_.Path().string(); }
  std::string Sub(const std::string& name) const {
    std::filesystem::create_directories(folder_.Path() / name);
    return (folder_.Path() / name).string() + test::kSeparator;
  }
  // Writes bytes as they are (Windows-1252 content is given as bytes).
  void Write(const std::string& relative, const std::string& bytes) const {
    const auto p = folder_.Path() / relative;
    std::filesystem::create_directories(p.parent_path());
    test::WriteBytes(p, bytes);
  }
  std::string Read(const std::string& relative) const {
    return test::ReadBytes(folder_.Path() / relative);
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(folder_.Path() / relative);
  }

 private:
  test::TempFolder folder_;
};

// "1210",0 ... for 24 rows; labels and slots given per row.
inline std::string MapText(const std::vector<std::pair<std::string, int>>& rows) {
  std::string text;
  for (const auto& [label, slot] : rows)
    text += "\"" + label + "\"," + std::to_string(slot) + "\r\n";
  return text;
}

// 24 rows labelled from 1000 in steps of 50, slot = row.
inline std::vector<std::pair<std::string, int>> PlainRows() {
  std::vector<std::pair<std::string, int>> rows;
  for (int i = 0; i < 24; ++i) rows.push_back({std::to_string(1000 + 50 * i), i});
  return rows;
}

// A form on a program folder of its own, with a scripted shell.
class FormTest : public ::testing::Test {
 protected:
  // Writes a step S.ras (values) and S.map (rows).
  void AddStep(const std::string& name, const std::string& ras,
               const std::vector<std::pair<std::string, int>>& rows) {
    program.Write(name + ".ras", ras);
    program.Write(name + ".map", MapText(rows));
  }
  void AddSatellite(const std::string& name, const std::string& bytes) {
    program.Write("Channellists/" + name + ".txt", bytes);
  }
  // The usual folder: step MXV316 with plain rows.
  void AddDefaultStep() { AddStep("MXV316", "10,20,30,40,50,60,70,80,90,0\r\n", PlainRows()); }

  bool Load(std::optional<int> language = 1) {
    FormOptions options;
    options.ProgramFolder = program.Path();
    options.TempDir = scratch.Sub("scratch");
    options.Language = language;
    form = std::make_unique<FrmMain>(shell, languages, options);
    return form->Form_Load();
  }

  std::string ViewText() const { return form->Rtb.Text(); }

  WorkFolder program;
  WorkFolder scratch;
  ScriptedShell shell;
  FixedSettingsStore languages;
  std::unique_ptr<FrmMain> form;
};

}  // namespace mxv::test
