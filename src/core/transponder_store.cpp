#include "core/transponder_store.h"

#include <algorithm>
#include <cstring>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/files.h"

namespace mxv {

namespace {

constexpr int kErrBadRecordNumber = 63;

std::int64_t FieldOffset(TransponderGroup g) {
  return 4 + static_cast<std::int64_t>(g) * static_cast<std::int64_t>(TransponderStore::kFieldSize);
}

void CheckIndex(std::int32_t index) {
  if (index < 0) {
    throw AppError(kErrBadRecordNumber, "TransponderStore",
                   "Bad record number " + std::to_string(index));
  }
}

// The field as it goes to disk: Windows-1252, cut or space-filled to 20 bytes.
std::string FieldBytes(const std::string& text) {
  std::string bytes = Utf8ToCp1252(text);
  bytes.resize(TransponderStore::kFieldSize, ' ');
  return bytes;
}

void PutIndex(char* record, std::int32_t index) {
  const auto u = static_cast<std::uint32_t>(index);
  for (int i = 0; i < 4; ++i) record[i] = static_cast<char>((u >> (8 * i)) & 0xFFu);
}

}  // namespace

TransponderStore::TransponderStore(std::string path) : path_(std::move(path)) {}

const std::string& TransponderStore::Image() const {
  if (!imageValid_) {
    image_.clear();
    try {
      File file = File::Open(path_, File::Mode::kRead, /*noFollow=*/true);
      image_ = file.ReadAll();
    } catch (const AppError& e) {
      // No file yet: an empty store.
      if (e.Number() != kErrFileNotFound) throw;
    }
    imageValid_ = true;
  }
  return image_;
}

std::string TransponderStore::Entry(TransponderGroup g, std::int32_t index) const {
  CheckIndex(index);
  const std::string& image = Image();
  const std::int64_t start = index * kRecordSize;
  if (start + kRecordSize > static_cast<std::int64_t>(image.size())) return {};
  const char* field = image.data() + start + FieldOffset(g);
  // A field that starts with a zero byte was never written: an empty entry.
  if (field[0] == '\0') return {};
  std::size_t length = kFieldSize;
  while (length > 0 && field[length - 1] == ' ') --length;
  return Cp1252ToUtf8(std::string_view(field, length));
}

void TransponderStore::SetEntry(TransponderGroup g, std::int32_t index, const std::string& text) {
  CheckIndex(index);
  const std::int64_t start = index * kRecordSize;
  char record[kRecordSize] = {};
  try {
    File file = File::Open(path_, File::Mode::kReadWrite, /*noFollow=*/true);
    if (file.Size() >= start + kRecordSize) {
      file.Seek(start);
      if (file.Read(record, sizeof record) != sizeof record) std::memset(record, 0, sizeof record);
    }
    const std::string field = FieldBytes(text);
    std::memcpy(record + FieldOffset(g), field.data(), kFieldSize);
    PutIndex(record, index);
    file.Seek(start);
    file.Write(record, sizeof record);
    const std::int64_t size = file.Size();
    file.Close();
    if (imageValid_) {
      image_.resize(static_cast<std::size_t>(size), '\0');
      std::memcpy(image_.data() + start, record, sizeof record);
    }
  } catch (...) {
    // The file may now differ from the copy: read it again next time.
    imageValid_ = false;
    throw;
  }
}

std::int32_t TransponderStore::Count(TransponderGroup g) const {
  const std::string& image = Image();
  const std::int64_t records = static_cast<std::int64_t>(image.size()) / kRecordSize;
  const std::int64_t offset = FieldOffset(g);
  std::int32_t count = 0;
  for (std::int64_t n = 0; n < records; ++n) {
    if (image[static_cast<std::size_t>(n * kRecordSize + offset)] != '\0') ++count;
  }
  return count;
}

std::int32_t TransponderStore::ListCount() const {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(Image().size()) / kRecordSize);
}

void TransponderStore::Clear() {
  RemoveFile(path_);
  image_.clear();
  // A file that could not be removed is read again rather than assumed gone.
  imageValid_ = !FileExists(path_);
}

void TransponderStore::StoreGroups(const TransponderGroups& groups) {
  std::size_t records = 0;
  for (const auto& group : groups) records = std::max(records, group.size());
  Clear();
  if (records == 0) return;

  std::string bytes(records * kRecordSize, '\0');
  for (std::size_t n = 0; n < records; ++n) {
    char* record = bytes.data() + n * kRecordSize;
    PutIndex(record, static_cast<std::int32_t>(n));
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (n >= groups[g].size()) continue;
      const std::string field = FieldBytes(groups[g][n]);
      std::memcpy(record + FieldOffset(static_cast<TransponderGroup>(g)), field.data(), kFieldSize);
    }
  }
  try {
    File file = File::Open(path_, File::Mode::kWriteTruncate, /*noFollow=*/true);
    file.Write(bytes);
    file.Close();
  } catch (const AppError&) {
    // The scratch file only mirrors the groups: a full or refused temporary
    // folder must not keep a satellite's transponders from being offered.
    RemoveFile(path_);
  }
  image_ = std::move(bytes);
  imageValid_ = true;
}

}  // namespace mxv
