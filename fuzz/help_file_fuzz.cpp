// Any bytes opened as a help file: the viewer reads whatever file lies beside
// the program. List the table of contents, find the start page, read a few
// pages and resolve links from them, as the viewer does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "platform/app_error.h"

namespace {

// chmlib opens files by name only, so each input is written to a file first;
// one per process, so that parallel fuzzers do not share it.
const std::string& ScratchPath() {
  static const std::string path = [] {
    std::random_device random;
    const auto name = "help_file_fuzz_" + std::to_string(random()) + ".chm";
    return (std::filesystem::temp_directory_path() / name).string();
  }();
  return path;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// A resolved path always names a place inside the file.
void CheckPath(const std::string& path) {
  Check(!path.empty() && path[0] == '/');
  Check(path.find("/../") == std::string::npos && path.find("/./") == std::string::npos);
}

void ReadPage(const mxv::HelpFile& file, const std::string& page, int& reads) {
  if (page.empty() || reads >= 6) return;
  ++reads;
  const auto bytes = file.Read(page);
  if (!bytes) return;
  Check(bytes->size() <= mxv::HelpFile::kMaxObjectSize);
  (void)mxv::DecodeHtmlText(bytes->substr(0, 4096));
  // The first link of the page, as the viewer would resolve it.
  const std::size_t href = bytes->find("href=\"");
  if (href != std::string::npos) {
    const std::size_t end = bytes->find('"', href + 6);
    const std::string link =
        bytes->substr(href + 6, end == std::string::npos ? 64 : end - href - 6);
    CheckPath(mxv::ResolveHelpPath(page, link));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::unique_ptr<mxv::HelpFile> file;
  try {
    file = mxv::HelpFile::Open(ScratchPath());
  } catch (const mxv::AppError&) {
    return 0;  // the scratch file itself failed, not the reader
  }
  if (!file) return 0;
  (void)file->Title();
  const std::vector<std::string> names = file->FileNames();
  const std::string start = file->DefaultTopic();
  if (!start.empty()) CheckPath(start);
  const std::vector<mxv::HelpContentsEntry> contents = file->Contents();
  int reads = 0;
  ReadPage(*file, start, reads);
  for (const mxv::HelpContentsEntry& entry : contents) {
    Check(entry.Depth >= 0);
    if (!entry.Local.empty()) CheckPath(entry.Local);
    ReadPage(*file, entry.Local, reads);
  }
  for (const std::string& name : names) {
    // A damaged index may hide a listed name from a look-up; that is no fault.
    (void)file->Contains(name);
    ReadPage(*file, name, reads);
  }
  return 0;
}
