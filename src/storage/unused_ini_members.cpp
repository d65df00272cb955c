// The members of clsIni that the program never calls (see cls_ini.h).
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "storage/cls_ini.h"

namespace mxv {
namespace {

// The lists' buffer holds 8192 characters with the two closing NULs.
constexpr std::size_t kListLength = 8192 - 2;

// Builds the NUL-separated list that the section and key listings return. Each name is read as
// Windows-1252 and ends in a NUL, and the whole list is cut to kListLength bytes, so a long list
// can end in a partial name with no closing NUL.
std::string NulList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += Cp1252ToUtf8(name) + '\0';
  // Cut in Windows-1252 characters, as the buffer counts them.
  std::string bytes = Utf8ToCp1252(list);
  // The cut counts Windows-1252 bytes, one per character, so converting back afterwards cannot
  // split a UTF-8 sequence.
  if (bytes.size() > kListLength) bytes.resize(kListLength);
  return Cp1252ToUtf8(bytes);
}

std::vector<std::string> SplitAtNul(const std::string& list, bool skipEmpty) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // Each piece ends at a NUL, so text after the last NUL gives no piece; that includes a name the
  // cut left unfinished. With skipEmpty, the empty piece between two adjacent NULs is dropped.
  for (std::size_t nul; (nul = list.find('\0', start)) != std::string::npos; start = nul + 1) {
    if (!skipEmpty || nul > start) pieces.push_back(list.substr(start, nul - start));
  }
  return pieces;
}

void FillOneBased(const std::vector<std::string>& pieces, std::vector<std::string>& out,
                  std::int32_t& count) {
  count = static_cast<std::int32_t>(pieces.size());
  // Slot 0 stays empty so that the names sit at 1..count, as count reports; two pieces give out
  // three entries.
  out.assign(1, std::string());
  out.insert(out.end(), pieces.begin(), pieces.end());
}

}  // namespace

const std::string& clsIni::Path() const { return path_; }

const std::string& clsIni::Section() const { return section_; }

const std::string& clsIni::Key() const { return key_; }

const std::string& clsIni::Default() const { return default_; }

void clsIni::SetDefault(const std::string& sDefault) { default_ = sDefault; }

std::int32_t clsIni::LastReturnCode() const { return lastReturnCode_; }

void clsIni::DeleteKey() {
  Change([&](ProfileText& p) { p.DeleteKey(Utf8ToCp1252(section_), Utf8ToCp1252(key_)); });
}

void clsIni::DeleteSection() {
  Change([&](ProfileText& p) { p.DeleteSection(Utf8ToCp1252(section_)); });
}

std::string clsIni::INISection() const {
  // A null copy counts as a file with no content, so the listing is empty.
  const ProfileText* text = Copy();
  return NulList(text ? text->Keys(Utf8ToCp1252(section_)) : std::vector<std::string>());
}

void clsIni::SetINISection(const std::string& /*sSection*/) { DeleteSection(); }

std::string clsIni::Sections() const {
  const ProfileText* text = Copy();
  return NulList(text ? text->Sections() : std::vector<std::string>());
}

void clsIni::EnumerateCurrentSection(std::vector<std::string>& sKey, std::int32_t& iCount) const {
  // Empty key names are kept here, unlike in the section listing below.
  FillOneBased(SplitAtNul(INISection(), false), sKey, iCount);
}

void clsIni::EnumerateAllSections(std::vector<std::string>& sSections, std::int32_t& iCount) const {
  FillOneBased(SplitAtNul(Sections(), true), sSections, iCount);
}

}  // namespace mxv
