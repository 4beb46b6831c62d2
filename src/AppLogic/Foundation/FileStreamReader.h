#pragma once

#include <istream>
#include <memory>
#include <sstream>
#include <string>

#include "Core/Task.h"

namespace Korvane::Foundation {

// A text reader over a file named by an application address ("ms-appx:///Assets/…",
// "ms-appdata:///local/…"). The text is UTF-8 unless a byte-order mark says otherwise; the
// reader gives it as UTF-8.
class FileStreamReader {
public:
  // Fails for an address outside those folders, or a file that cannot be read.
  static Task<std::shared_ptr<FileStreamReader>> FromUriAsync(std::string uri);

  explicit FileStreamReader(std::string text) : _stream(std::make_unique<std::istringstream>(std::move(text))) {}
  ~FileStreamReader() { Dispose(); }
  FileStreamReader(const FileStreamReader&) = delete;
  FileStreamReader& operator=(const FileStreamReader&) = delete;

  // Valid until disposed.
  std::istream& Reader() { return *_stream; }
  bool IsDisposed() const { return _isDisposed; }
  void Dispose();

private:
  std::unique_ptr<std::istringstream> _stream;
  bool _isDisposed = false;
};

}  // namespace Korvane::Foundation
