/*
 * Converts between UTF-8 text and native paths, and answers file questions with logged failures
 * instead of exceptions. Text enters through CheckedPath, which throws InvalidUTF8Error on bad
 * bytes; FromNative takes a path unchecked, so ToUTF8 has to check again on the way out. Exists
 * and OpenFile report errors through the logging code, which in turn reads its level settings with
 * these same functions.
 */
#include "BaseLib/FileSystem.h"

#include <cstring>
#include <system_error>

#include "BaseLib/Logging.h"

namespace Korva::FS {

namespace {

// U+00EF U+00BF U+00BD: what a strict conversion of a bad mode turns into (the bytes of U+FFFD read as Latin-1).
constexpr std::string_view kBadModeReplacement = "\xC3\xAF\xC2\xBF\xC2\xBD";

std::filesystem::path CheckedPath(std::string_view utf8) {
  if (!IsValidUTF8(utf8)) throw InvalidUTF8Error("path is not valid UTF-8");
  return std::filesystem::path(std::string(utf8));
}

}  // namespace

// Takes the payload bits from the lead byte and adds six from each following byte. E2 82 AC starts
// with cp = 2, becomes 0x82, then 0x20AC. Empty text is valid.
bool IsValidUTF8(std::string_view text) {
  std::size_t i = 0;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  while (i < text.size()) {
    const unsigned char lead = byte(i);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      // Bytes 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and F5
      // to FF would exceed U+10FFFF.
      return false;
    }
    // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
    // text is refused before it is read.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char c = byte(i + k);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF have no UTF-16 form.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

FilePath::FilePath(std::string_view utf8) : _path(CheckedPath(utf8)) {}
FilePath::FilePath(const char* utf8, std::size_t length) : _path(CheckedPath(std::string_view(utf8, length))) {}
FilePath FilePath::FromNative(std::filesystem::path native) {
  FilePath path;
  path._path = std::move(native);
  return path;
}

// A moved-from std::filesystem::path has an unspecified value; clearing it makes Empty() true for
// the source.
FilePath::FilePath(FilePath&& other) noexcept : _path(std::move(other._path)) { other._path.clear(); }

FilePath& FilePath::operator=(FilePath&& other) noexcept {
  // Without this test, moving a path onto itself would end by clearing it.
  if (this != &other) {
    _path = std::move(other._path);
    other._path.clear();
  }
  return *this;
}

std::string FilePath::ToUTF8() const {
  std::string text = _path.string();
  if (!IsValidUTF8(text)) throw InvalidUTF8Error("path has no UTF-8 form");
  return text;
}

FilePath FilePath::Append(const FilePath& other) const {
  // The root has to go first, since operator/ lets an absolute right side replace the left.
  // "/a/../b" is joined as "b"; a leading ".." stays.
  const std::filesystem::path relative = other._path.relative_path().lexically_normal();
  return FromNative(_path / relative);
}

FilePath PathFromArgument(const char* utf8) { return FilePath(std::string_view(utf8)); }

void FileCloser::operator()(std::FILE* file) const {
  if (file) std::fclose(file);
}

bool Exists(const FilePath& path) {
  std::error_code error;
  const bool exists = std::filesystem::exists(path.Native(), error);
  // A path that simply does not exist sets no error; only a failed query, such as a folder that
  // may not be searched, is logged.
  if (error) {
    Log::LogBaseLibError("failed to check existence of path", {{"path", path.Native().string()}, {"error", error.message()}});
    return false;
  }
  return exists;
}

std::optional<FileHandle> OpenFile(std::string_view path, std::string_view mode) {
  const FilePath filePath(path);
  const std::string checkedMode = IsValidUTF8(mode) ? std::string(mode) : std::string(kBadModeReplacement);
  // Cleared so that a failure that sets no errno is logged as "None" and not with an older error.
  errno = 0;
  std::FILE* file = std::fopen(filePath.Native().c_str(), checkedMode.c_str());
  if (!file) {
    // Saved at once, because the logging below may itself change errno.
    const int result = errno;
    Log::LogBaseLibError("failed to open file", {{"path", std::string(path)},
                                                  {"mode", std::string(mode)},
                                                  {"error", ErrnoText(result).value_or("None")}});
    return std::nullopt;
  }
  return FileHandle(file);
}

}  // namespace Korva::FS

namespace Korva {

std::string GetExecutableFolderUTF8() { return GetExecutableFolder().ToUTF8(); }

std::optional<std::string> ErrnoText(int number) {
  if (number == 0) return std::nullopt;
  char buffer[1024] = {};
  // GNU strerror_r may answer with a static text instead of filling the buffer.
  const char* text = strerror_r(number, buffer, sizeof buffer);
  return std::string(text ? text : buffer);
}

}  // namespace Korva
