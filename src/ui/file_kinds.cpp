/*
 * Gives each file kind its extension and its message-table name, and tells a file's kind by its
 * first bytes. KindOfFile reads up to 4096 bytes and the file's size, and KindOfContent checks the
 * signatures in a fixed order. ReplaceQuestionFor uses that result to pick the plain question or
 * the other-kind question before a file is replaced.
 */
#include "ui/file_kinds.h"

#include <algorithm>
#include <exception>

#include "devicefile/device_file.h"
#include "platform/files.h"
#include "ui/messages.h"

namespace mxv {

const char* ExtensionOf(FileKind kind) {
  switch (kind) {
    case FileKind::kProject:
      return ".cfg";
    case FileKind::kDeviceFile:
      return ".hex";
    case FileKind::kChannelList:
      return ".rtf";
    case FileKind::kPlanPicture:
      // The picture has no fixed extension, so it gets the empty text.
      break;
  }
  return "";
}

int KindNameMessage(FileKind kind) {
  switch (kind) {
    case FileKind::kProject:
      return kMsgKindProject;
    case FileKind::kDeviceFile:
      return kMsgKindDeviceFile;
    case FileKind::kChannelList:
      return kMsgKindChannelList;
    case FileKind::kPlanPicture:
      break;
  }
  return kMsgKindPlanPicture;
}

std::string WithKindExtension(const std::string& path, FileKind kind) {
  const std::string name = FileNameOf(path);
  // A dot anywhere in the name counts as an extension, so "plan.v2" gets nothing added.
  if (name.empty() || name.find('.') != std::string::npos) return path;
  return path + ExtensionOf(kind);
}

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<FileKind> KindOfContent(std::string_view start, std::uint64_t size) {
  // A device file is recognised only when the whole file is in the sample, is exactly
  // kDeviceFileSize bytes and decodes with no problem. It is checked before any text signature.
  if (size == kDeviceFileSize && start.size() == kDeviceFileSize &&
      DecodeDeviceFile(start).Problem == DeviceFileProblem::kNone)
    return FileKind::kDeviceFile;
  if (StartsWith(start, "{\\rtf")) return FileKind::kChannelList;
  // Both the PNG and the PDF signature count as a plan picture.
  if (StartsWith(start, "\x89PNG") || StartsWith(start, "%PDF")) return FileKind::kPlanPicture;
  // A project's own section decides before an SVG's tag, which any text may hold.
  if (start.find("[VERSION-CONTROL]") != std::string_view::npos) return FileKind::kProject;
  if (start.find("<svg") != std::string_view::npos) return FileKind::kPlanPicture;
  return std::nullopt;
}

std::optional<FileKind> KindOfFile(const std::string& path) {
  // The start tells the kind; a large file is not read whole for it.
  constexpr std::size_t kLooked = 4096;
  try {
    File file = File::Open(path, File::Mode::kRead);
    const std::int64_t size = file.Size();
    std::string start(kLooked, '\0');
    start.resize(file.Read(start.data(), start.size()));
    // A negative size is taken as 0.
    return KindOfContent(start, static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0)));
  } catch (const std::exception&) {
    // Any failure to open or read gives nullopt, so the caller asks the plain question.
    return std::nullopt;
  }
}

ReplaceQuestion ReplaceQuestionFor(const std::string& path, FileKind kind, int language) {
  const std::optional<FileKind> existing = KindOfFile(path);
  // A file of the same kind, of none of the kinds, or one that cannot be read gets the plain "file
  // exists" question.
  if (!existing || *existing == kind) return {GetMessageText(kMsgFileExists, language), false};
  return {WithValues(GetMessageText(kMsgReplaceOtherKind, language),
                     {FileNameOf(path), GetMessageText(KindNameMessage(*existing), language),
                      GetMessageText(KindNameMessage(kind), language)}),
          true};
}

}  // namespace mxv
