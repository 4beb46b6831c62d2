/*
 * Loads a whole application file into memory and offers it as a UTF-8 stream. FromUriAsync
 * resolves the address, reads the raw bytes and lets Decode choose the conversion by the
 * byte-order mark; the reader then holds only the converted text, not the file.
 */
#include "AppLogic/Foundation/FileStreamReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ModelCore/Assets.h"

namespace Korvane::Foundation {

namespace {

// The lead byte carries the sequence length and the top bits, and each following byte carries six
// more: U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 (after its byte-order mark) as UTF-8; unpaired surrogates become U+FFFD.
std::string FromUtf16(const std::string& bytes, bool bigEndian) {
  std::string out;
  auto unit = [&](std::size_t i) -> char32_t {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  // Starts after the two-byte mark; an odd last byte is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half supplies ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low half, on top of the loop's own step.
        i += 2;
        continue;
      }
    }
    // Reached by ordinary units and by surrogates without a partner, including a high one that
    // ends the text.
    AppendUtf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
  }
  return out;
}

std::string Decode(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes, false);
  if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes, true);
  // Without a mark the bytes pass through unchanged and are not checked to be UTF-8.
  return bytes;
}

}  // namespace

Task<std::shared_ptr<FileStreamReader>> FileStreamReader::FromUriAsync(std::string uri) {
  auto path = ModelCore::ResolveApplicationUri(uri);
  if (path.empty()) throw std::invalid_argument("not an address of the application's files: " + uri);
  // Binary mode keeps line endings and UTF-16 bytes from being translated before decoding.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::filesystem::filesystem_error("cannot open", path, std::make_error_code(std::errc::no_such_file_or_directory));
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw std::filesystem::filesystem_error("cannot read", path, std::make_error_code(std::errc::io_error));
  co_return std::make_shared<FileStreamReader>(Decode(std::move(bytes)));
}

// The destructor calls this too, so a second call must do nothing. Afterwards _stream is null and
// Reader() must not be used.
void FileStreamReader::Dispose() {
  if (_isDisposed) return;
  _stream.reset();
  _isDisposed = true;
}

}  // namespace Korvane::Foundation
