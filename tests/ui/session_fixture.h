#pragma once

#include <string>

#include "support/form_fixture.h"

namespace mxv::test {

// Satellite indexes in the LNB lists: the two fixed entries, then the lists of
// Channellists sorted by name.
inline constexpr int kSatAstra = 2;
inline constexpr int kSatHotbird = 3;

enum Band { kVerticalLow = 0, kHorizontalLow = 1, kVerticalHigh = 2, kHorizontalHigh = 3 };

// Windows-1252 bytes, tab-separated. Groups: V0 11362 10744, H0 10714,
// V22 11778 13000, H22 12188 12603 107145 (11700 is in none).
inline const std::string kAstraList =
    "# Astra test list\n"
    "11362\tV\t22000\tDVB-S\n"
    "\tDas Erste\n"
    "\tM\xFCnchen TV\n"
    "10714\tH\t22000\n"
    "\tZDF\tHD\tinfo\textra\ttabs\n"
    "\t\n"
    "\tafter the short line\n"
    "10744\tV\t22000\n"
    "11.778\tV\t27500\n"
    "\tProSieben\n"
    "12188\th\t27500\n"
    "\tRTL\n"
    "12603\tH\t22000\n"
    "10714,5\tH\tx\n"
    "13000\tV\tx\n"
    "11700\tV\tx\n";

// Only low band: V0 11034, H0 10992; both high groups are empty.
inline const std::string kHotbirdList =
    "10992\tH\t27500\n"
    "\tRai Uno\n"
    "11034\tV\t27500\n";

// The user's session on a form with the default step and the two catalogues.
class SessionTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    AddSatellite("Astra", kAstraList);
    AddSatellite("Hotbird", kHotbirdList);
    ASSERT_TRUE(Load());
  }

  // The user picks an entry of a list (the face calls SetListIndex).
  static void Pick(ComboBox& list, int index) { list.SetListIndex(index); }
  void SetLnb(int lnb, int satellite, int band) {
    Pick(form->cbxSat[lnb], satellite);
    Pick(form->cbxSatBd[lnb], band);
  }
  void Type(const std::string& text) { form->txtInFreq.Caption = text; }
  void F5() {
    int key = 116;
    form->Form_KeyDown(key, 0);
  }

  std::string Msg(int number) const { return form->GetMessageText(number); }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& m : shell.Messages) texts.push_back(m.Text);
    return texts;
  }
  bool ViewHas(const std::string& text) const { return ViewText().find(text) != std::string::npos; }
  std::string Scratch(const std::string& name) { return "scratch/" + name; }

  ChannelTable& Table() { return form->State().Plan.Table; }
};

}  // namespace mxv::test
