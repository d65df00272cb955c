#pragma once

#include <stdexcept>
#include <string>

namespace mxv {

// Run-time error numbers a user of the classic tool knows from its messages.
enum ErrorNumber : int {
  kErrOverflow = 6,
  kErrTypeMismatch = 13,
  kErrFileNotFound = 53,
  kErrDiskFull = 61,
  kErrPermissionDenied = 70,
  kErrPathAccess = 75,
  kErrPrinter = 482,
  kErrDialogCancelled = 32755,
};

// Every failure a command reports: the program's own errors (1001 to 9999),
// system and file failures (classic run-time numbers) and a cancelled dialog.
class AppError : public std::runtime_error {
 public:
  AppError(int number, std::string source, std::string description)
      : std::runtime_error(description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  int Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }
  bool IsOwnError() const { return number_ >= 1001 && number_ <= 9999; }
  bool IsCancel() const { return number_ == kErrDialogCancelled; }

 private:
  int number_;
  std::string source_;
  std::string description_;
};

}  // namespace mxv
