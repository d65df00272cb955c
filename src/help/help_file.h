#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_contents.h"
#include "help/help_html.h"

struct chmFile;

namespace mxv {

// A compiled HTML help file (CHM), read through chmlib. It includes no Qt, so
// the fuzz target reads files through it without a toolkit. The viewer reads
// whatever file lies beside the program: every length and offset from the file
// is checked before use.
class HelpFile {
 public:
  // Objects above this size are refused; no page or picture of a help file
  // comes near it, and a damaged length must not allocate gigabytes.
  static constexpr std::size_t kMaxObjectSize = 8u << 20;

  // The help file at that path (UTF-8, as the program names files), or
  // nullptr when its bytes are no CHM archive. Throws AppError when it cannot
  // be read as a file: missing (53), refused (70), or a folder, pipe or device
  // (75), which is refused before it is opened, as every reader does, so that
  // nothing waits on a pipe.
  static std::unique_ptr<HelpFile> Open(const std::string& path);
  ~HelpFile();
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;

  // The names of the archive's files ("/index.htm"), in archive order; the
  // internal objects ("#SYSTEM", "::DataSpace/...") are left out.
  std::vector<std::string> FileNames() const;
  // Whether the archive holds that object; names match without regard to case.
  bool Contains(const std::string& name) const;
  // The object's bytes, or nothing when it is missing, too large or unreadable.
  std::optional<std::string> Read(const std::string& name) const;

  // The page the file opens at: the default topic of its "#SYSTEM" object,
  // else that of a project file (.hhp) inside it, else "/index.htm" or the
  // first page; empty when it holds no page.
  std::string DefaultTopic() const;
  // The contents file (.hhc): from "#SYSTEM", else the first one in the
  // archive; empty when there is none.
  std::string ContentsFile() const;
  // The title the help file gives itself (UTF-8), possibly empty.
  std::string Title() const;
  // The Windows language identifier the file was compiled for (0x407 German,
  // 0x409 English, 0x405 Czech); 0 when its "#SYSTEM" names none.
  std::uint32_t Language() const;
  // The parsed table of contents; empty without a contents file.
  std::vector<HelpContentsEntry> Contents() const;

 private:
  explicit HelpFile(chmFile* file);

  chmFile* file_;
  // The uncompressed length of the compressed section; none when it is
  // missing or its description does not hold together.
  std::optional<std::uint64_t> compressedLength_;
  std::string defaultTopic_;  // from "#SYSTEM"
  std::string contentsFile_;
  std::string title_;
  std::uint32_t language_ = 0;
};

}  // namespace mxv
