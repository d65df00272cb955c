#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reference_data.h"

namespace mxv {

class TransponderStore;

// The four band groups; the value is the band index (BandNames) a group serves.
enum class TransponderGroup { kV0 = 0, kH0 = 1, kV22 = 2, kH22 = 3 };

inline constexpr std::size_t kTransponderGroupCount = 4;

// Entries per group, indexed by the group's value.
using TransponderGroups = std::array<std::vector<std::string>, kTransponderGroupCount>;

// One transponder line of a list as the plan check reads it.
struct ListedTransponder {
  std::uint32_t Frequency = 0;   // MHz: column 1 without "," and "." (long numbers saturate)
  char Polarisation = 'H';       // 'H' or 'V'
  std::uint32_t SymbolRate = 0;  // kS/s: column 3 read as column 1 is; 0 when it is no number
};

// A programme line of a list: one of the tab-led lines right below a transponder
// line, up to the first line that is not tab-led or holds only blanks.
struct ListedProgramme {
  // Windows-1252, without the blanks around it (the leading tabs, a CR); it
  // points into the catalogue's copy of the list.
  std::string_view Name;
  ListedTransponder Transponder;  // the line it is listed under
};

// The characters "0" to "9" of text, in order.
std::string DigitsOnly(std::string_view text);

// The line that starts at pos in bytes: everything up to the next line feed (not
// included) or the end. From the fourth tab of the line on, tabs are dropped.
// pos moves past the line feed. At the end of bytes the result is empty.
std::string ReadDescriptionLine(std::string_view bytes, std::size_t& pos);

// The per-satellite transponder lists: file N.txt for the satellite named N,
// Windows-1252 text, in the user's own folder or else in the data folder's
// Channellists. Each file is read and indexed once and
// the index is reused while the file keeps its size and modification time. A
// missing list reads as empty and is not created; a list that exists but cannot
// be read throws AppError.
class TransponderCatalogue {
 public:
  struct Description {
    std::string Text;
    bool Found = false;
  };

  // The folders that hold the N.txt files (UTF-8 paths).
  explicit TransponderCatalogue(ListFolders folders);
  ~TransponderCatalogue();
  TransponderCatalogue(TransponderCatalogue&&) noexcept;
  TransponderCatalogue& operator=(TransponderCatalogue&&) noexcept;

  // Replaces what the store holds with the satellite's transponders, sorted into
  // the four groups in file order. A missing list leaves the store empty (no file).
  void LoadLnbTransponders(TransponderStore& store, const std::string& satelliteName);

  // The description of the transponder freq (decimal text) on the satellite: the
  // satellite name, two tabs, the transponder line and its description lines,
  // each line ended by CR LF. Found is false when the list has no such transponder;
  // the text then says so. Showing that to the user is the caller's business.
  Description DescribeTransponder(const std::string& freq, const std::string& satelliteName);

  // The transponders of the satellite by group, as LoadLnbTransponders stores them.
  const TransponderGroups& Groups(const std::string& satelliteName);

  // Every transponder line of the satellite's list with a numeric column 1 and a
  // polarisation H or V (11700 included), by frequency, in file order among equal
  // frequencies. Made on the first call and kept while the list is unchanged.
  const std::vector<ListedTransponder>& Transponders(const std::string& satelliteName);

  // The programme lines of the satellite's list, in file order, under
  // transponder lines as Transponders reads them (programmes under any other
  // line are left out). Made on the first call and kept, names included,
  // while the list is unchanged.
  const std::vector<ListedProgramme>& Programmes(const std::string& satelliteName);

 private:
  struct SatelliteIndex;
  SatelliteIndex& IndexOf(const std::string& satelliteName);

  ListFolders folders_;
  std::map<std::string, std::unique_ptr<SatelliteIndex>> indexes_;
};

}  // namespace mxv
