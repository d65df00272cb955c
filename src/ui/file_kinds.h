// The kinds of file the program writes, told apart by name and by content, so
// that a dialog suggests a name of its own kind and one kind never silently
// replaces another.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mxv {

enum class FileKind { kProject, kDeviceFile, kChannelList, kPlanPicture };
inline constexpr std::size_t kFileKindCount = 4;

// The extension a name typed without one gets (".cfg", ".hex", ".rtf"); the
// picture's comes from its format.
const char* ExtensionOf(FileKind kind);

// The kind's name in the message table.
int KindNameMessage(FileKind kind);

// `path` with the kind's extension when its file name has none.
std::string WithKindExtension(const std::string& path, FileKind kind);

// What a file's first bytes show it to be; nullopt for anything else. `size`
// is the whole file's.
std::optional<FileKind> KindOfContent(std::string_view start, std::uint64_t size);

// The kind of the file at `path` by its content; nullopt when it is none of
// them or cannot be read.
std::optional<FileKind> KindOfFile(const std::string& path);

// The question before the file at `path` is replaced by one of `kind`: the
// file's own kind named when it is another (OtherKind), else "file exists".
struct ReplaceQuestion {
  std::string Text;
  bool OtherKind = false;
};
ReplaceQuestion ReplaceQuestionFor(const std::string& path, FileKind kind, int language);

// The last file of each kind the user chose or opened, for the next dialog.
using LastNames = std::array<std::string, kFileKindCount>;

}  // namespace mxv
