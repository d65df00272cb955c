#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/transponder_catalogue.h"

namespace mxv {

// The transponder store (clsRecordset): four indexed lists of texts, one per band
// group, kept in a file of 84-byte records. Record n holds entry n of every group:
// Index (int32, little-endian) and four 20-byte Windows-1252 fields, space-filled;
// a field of zero bytes is an entry that was never written.
//
// The file lives in the private scratch folder and only its store writes it, so
// the store answers reads and counts from a copy of what it last stored or read;
// every write goes to the file at once. A whole list stored at once is kept as
// its fields alone (a record is mostly padding: a list of short lines would take
// many times its size), the records of a file as its bytes.
class TransponderStore {
 public:
  static constexpr std::int64_t kRecordSize = 84;
  static constexpr std::size_t kFieldSize = 20;

  // path: the full path of the store's file ("Test.db" in the scratch folder).
  explicit TransponderStore(std::string path);

  // Entry index of group g, trailing spaces removed; "" where the record or the
  // field was never written. Throws AppError 63 for a negative index.
  std::string Entry(TransponderGroup g, std::int32_t index) const;
  // Writes entry index of group g (read-modify-write of its record; the other
  // groups' fields stay). text is cut to 20 characters. Throws AppError.
  void SetEntry(TransponderGroup g, std::int32_t index, const std::string& text);
  // Records whose field for g does not begin with a zero byte.
  std::int32_t Count(TransponderGroup g) const;
  // Whole records in the file.
  std::int32_t ListCount() const;
  // Deletes the file when it exists.
  void Clear();
  // Replaces the file with the groups in one write: the same bytes as Clear and
  // then writing each group's entries 0..n-1 in turn. No entries, no file.
  // When the file cannot be written the groups are still answered, from memory.
  void StoreGroups(const TransponderGroups& groups);

  const std::string& Path() const { return path_; }

  std::string tTp_V0(std::int32_t index) const { return Entry(TransponderGroup::kV0, index); }
  std::string tTp_H0(std::int32_t index) const { return Entry(TransponderGroup::kH0, index); }
  std::string tTp_V22(std::int32_t index) const { return Entry(TransponderGroup::kV22, index); }
  std::string tTp_H22(std::int32_t index) const { return Entry(TransponderGroup::kH22, index); }
  void SetTp_V0(std::int32_t index, const std::string& text) {
    SetEntry(TransponderGroup::kV0, index, text);
  }
  void SetTp_H0(std::int32_t index, const std::string& text) {
    SetEntry(TransponderGroup::kH0, index, text);
  }
  void SetTp_V22(std::int32_t index, const std::string& text) {
    SetEntry(TransponderGroup::kV22, index, text);
  }
  void SetTp_H22(std::int32_t index, const std::string& text) {
    SetEntry(TransponderGroup::kH22, index, text);
  }
  std::int32_t AnzTP_V0() const { return Count(TransponderGroup::kV0); }
  std::int32_t AnzTP_H0() const { return Count(TransponderGroup::kH0); }
  std::int32_t AnzTP_V22() const { return Count(TransponderGroup::kV22); }
  std::int32_t AnzTP_H22() const { return Count(TransponderGroup::kH22); }

 private:
  // One group's fields as stored: the Windows-1252 bytes of entry n, trailing
  // spaces removed, end at Ends[n].
  struct Column {
    std::string Bytes;
    std::vector<std::uint32_t> Ends;
  };

  const std::string& Image() const;
  // The records the columns stand for, made when a single entry changes.
  std::string ImageOfColumns() const;
  // Records first .. first + count - 1 of the columns into out.
  void PutRecords(char* out, std::size_t first, std::size_t count) const;

  std::string path_;
  // What StoreGroups stored; valid only when columnsValid_ (then image_ is not).
  std::array<Column, kTransponderGroupCount> columns_;
  bool columnsValid_ = false;
  // The file's bytes as last written or read; valid only when imageValid_.
  mutable std::string image_;
  mutable bool imageValid_ = false;
};

}  // namespace mxv
