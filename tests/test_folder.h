/*
 * Gives each test a uniquely named folder under the system's temporary folder, created when the
 * TempFolder is constructed and removed with its contents when it is destroyed. A TempFolder
 * cannot be copied, so only one object ever removes the folder. File joins a name onto the folder
 * as a narrow std::string path. WriteBytes and ReadBytes move raw bytes in binary mode, so line
 * endings and NUL bytes come back exactly as written.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace mxv::test {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    // Two draws of the random device make up the name, so tests running at the same time are
    // unlikely to get the same folder.
    path_ = std::filesystem::temp_directory_path() /
            ("mxv316-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when a file inside is still open
    // or the removal fails.
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mxv::test
