#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Korva::FS {

// Thrown when text that should be UTF-8 is not.
class InvalidUTF8Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file-system path built from and returned as UTF-8. On POSIX the native form is the UTF-8 bytes
// themselves, so the path is kept as a std::filesystem::path; the UTF-8 check stays strict so that
// text the program could never write back as UTF-8 is refused where it enters.
class FilePath {
public:
  FilePath() = default;
  explicit FilePath(std::string_view utf8);
  FilePath(const char* utf8, std::size_t length);
  static FilePath FromNative(std::filesystem::path native);

  FilePath(const FilePath&) = default;
  FilePath& operator=(const FilePath&) = default;
  FilePath(FilePath&& other) noexcept;
  FilePath& operator=(FilePath&& other) noexcept;

  std::string ToUTF8() const;
  // Joins the relative part of `other`, lexically normalised; an absolute `other` never replaces this path.
  FilePath Append(const FilePath& other) const;

  bool Empty() const { return _path.empty(); }
  const std::filesystem::path& Native() const { return _path; }

  friend bool operator==(const FilePath&, const FilePath&) = default;

private:
  std::filesystem::path _path;
};

// A command-line argument as a path.
FilePath PathFromArgument(const char* utf8);

bool IsValidUTF8(std::string_view text);

struct FileCloser {
  void operator()(std::FILE* file) const;
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

bool Exists(const FilePath& path);
std::optional<FileHandle> OpenFile(std::string_view path, std::string_view mode);

}  // namespace Korva::FS

namespace Korva {

FS::FilePath GetExecutableFolder();
std::string GetExecutableFolderUTF8();

std::optional<std::string> ErrnoText(int number);

}  // namespace Korva
