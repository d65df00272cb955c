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

// Appends a text's field as a column keeps it: the field's bytes without the
// spaces that fill it.
void AppendField(std::string& bytes, const std::string& text) {
  const std::size_t start = bytes.size();
  // ASCII, such as a list's digits, is the same in Windows-1252: no conversion.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string converted = ascii ? std::string() : Utf8ToCp1252(text);
  const std::string& field = ascii ? text : converted;
  bytes.append(field, 0, std::min(field.size(), TransponderStore::kFieldSize));
  while (bytes.size() > start && bytes.back() == ' ') bytes.pop_back();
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
  if (columnsValid_) {
    const Column& column = columns_[static_cast<std::size_t>(g)];
    const auto n = static_cast<std::size_t>(index);
    if (n >= column.Ends.size()) return {};
    const std::size_t begin = n == 0 ? 0 : column.Ends[n - 1];
    const std::string_view field =
        std::string_view(column.Bytes).substr(begin, column.Ends[n] - begin);
    // As in a record: a field that starts with a zero byte reads as never written.
    if (!field.empty() && field[0] == '\0') return {};
    return Cp1252ToUtf8(field);
  }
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
  if (columnsValid_) {
    // A single record changes: the copy becomes records again.
    image_ = ImageOfColumns();
    imageValid_ = true;
    columns_ = {};
    columnsValid_ = false;
  }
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
  // Every stored entry was written, an empty one as spaces.
  if (columnsValid_)
    return static_cast<std::int32_t>(columns_[static_cast<std::size_t>(g)].Ends.size());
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
  if (columnsValid_) {
    std::size_t records = 0;
    for (const Column& column : columns_) records = std::max(records, column.Ends.size());
    return static_cast<std::int32_t>(records);
  }
  return static_cast<std::int32_t>(static_cast<std::int64_t>(Image().size()) / kRecordSize);
}

void TransponderStore::Clear() {
  RemoveFile(path_);
  image_.clear();
  columns_ = {};
  columnsValid_ = false;
  // A file that could not be removed is read again rather than assumed gone.
  imageValid_ = !FileExists(path_);
}

void TransponderStore::PutRecords(char* out, std::size_t first, std::size_t count) const {
  std::memset(out, '\0', count * kRecordSize);
  for (std::size_t n = first; n < first + count; ++n) {
    char* record = out + (n - first) * kRecordSize;
    PutIndex(record, static_cast<std::int32_t>(n));
    for (std::size_t g = 0; g < columns_.size(); ++g) {
      const Column& column = columns_[g];
      if (n >= column.Ends.size()) continue;
      const std::size_t begin = n == 0 ? 0 : column.Ends[n - 1];
      char* field = record + FieldOffset(static_cast<TransponderGroup>(g));
      std::memset(field, ' ', kFieldSize);
      std::memcpy(field, column.Bytes.data() + begin, column.Ends[n] - begin);
    }
  }
}

std::string TransponderStore::ImageOfColumns() const {
  const auto records = static_cast<std::size_t>(ListCount());
  std::string bytes(records * kRecordSize, '\0');
  PutRecords(bytes.data(), 0, records);
  return bytes;
}

void TransponderStore::StoreGroups(const TransponderGroups& groups) {
  Clear();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    Column& column = columns_[g];
    std::size_t size = 0;
    for (const std::string& text : groups[g]) size += std::min(text.size(), kFieldSize);
    column.Bytes.reserve(size);
    column.Ends.reserve(groups[g].size());
    for (const std::string& text : groups[g]) {
      AppendField(column.Bytes, text);
      column.Ends.push_back(static_cast<std::uint32_t>(column.Bytes.size()));
    }
  }
  columnsValid_ = true;
  const auto records = static_cast<std::size_t>(ListCount());
  if (records == 0) return;

  // The file is written a slice of records at a time: the whole of it may be
  // many times the list it comes from.
  constexpr std::size_t kSliceRecords = 4096;
  try {
    File file = File::Open(path_, File::Mode::kWriteTruncate, /*noFollow=*/true);
    std::string slice;
    for (std::size_t first = 0; first < records; first += kSliceRecords) {
      const std::size_t count = std::min(kSliceRecords, records - first);
      slice.resize(count * kRecordSize);
      PutRecords(slice.data(), first, count);
      file.Write(slice);
    }
    file.Close();
  } catch (const AppError&) {
    // The scratch file only mirrors the groups: a full or refused temporary
    // folder must not keep a satellite's transponders from being offered.
    RemoveFile(path_);
  }
}

}  // namespace mxv
