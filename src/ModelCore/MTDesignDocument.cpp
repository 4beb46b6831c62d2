/*
 * Stores a design as one header line followed by an OpenCASCADE document, and loads it back.
 * Loading takes the header first and offers its version to the caller, so a refused design costs
 * no document load. From there one path loads the document in this process, while the checked path
 * hands the file to a helper process and loads only what that helper wrote. Both end in the
 * application's Open, fed from a buffer that reads the file piece by piece. Saving builds the
 * whole document in memory, writes it to a temporary file and renames that over the target.
 */
#include "ModelCore/MTDesignDocument.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include <PCDM_ReaderStatus.hxx>
#include <PCDM_StoreStatus.hxx>

#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTHelperProcess.h"
#include "ModelCore/MTProjectVersion.h"

namespace ModelCore {

namespace {

// The longest header line, newline not counted. Code that fetches a file's head reads 4097 bytes,
// so that the newline of a header of exactly 4096 characters is still among them.
constexpr std::size_t kMaxHeaderLength = 4096;
// Nothing real comes near this.
constexpr std::uintmax_t kMaxDesignBytes = std::uintmax_t{4} << 30;

#if KORVANE_INTERNAL_BUILD
// Negative means no limit; 0 makes the first write that has bytes to store fail.
std::atomic<std::int64_t> gWriteLimit{-1};
#endif

// A document file read through a buffer of its own, not into memory first. OpenCASCADE's binary
// reader asks for its position tens of thousands of times a document; a std::filebuf answers each
// with a system call, this one from where it stands in its buffer. The document starts at `start`
// (after a design's header line) and reads as a stream of its own from there: the binary reader
// seeks to positions counted from the document's first byte.
class DocumentFileBuffer : public std::streambuf {
public:
  // Three equal pointers make an empty get area, so the first read goes to underflow().
  DocumentFileBuffer() : _buffer(kBufferBytes) { setg(_buffer.data(), _buffer.data(), _buffer.data()); }
  // The object owns its descriptor: a copy would close it a second time, and its get pointers
  // would still point into the other object's vector.
  DocumentFileBuffer(const DocumentFileBuffer&) = delete;
  DocumentFileBuffer& operator=(const DocumentFileBuffer&) = delete;
  ~DocumentFileBuffer() override {
    if (_fd >= 0) ::close(_fd);
  }

  // False for no regular file, or one past the size a design may have.
  bool Open(const std::filesystem::path& file) {
    // Checked before opening, because opening a FIFO for reading would wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxDesignBytes) return false;
    _fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Seeks from the end count from this size, taken once here; reads end where pread finds no
    // more bytes.
    _size = static_cast<off_type>(size);
    return _fd >= 0;
  }
  // The document starts at the current position.
  void StartHere() { _start = Position(); }

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // The byte after the buffered ones comes next. After a seek out of the buffer the get area is
    // empty, so this is the seek's target itself. pread takes the position as an argument, so the
    // descriptor's own offset plays no part.
    const off_type at = _bufferAt + (egptr() - eback());
    ssize_t n;
    do {
      n = ::pread(_fd, _buffer.data(), _buffer.size(), at);
    } while (n < 0 && errno == EINTR);
    // The end of the file and a read error both show as the end of the stream. The get area is
    // left alone, so Position() still holds.
    if (n <= 0) return traits_type::eof();
    _bufferAt = at;
    setg(_buffer.data(), _buffer.data(), _buffer.data() + n);
    return traits_type::to_int_type(*gptr());
  }
  pos_type seekoff(off_type offset, std::ios::seekdir direction, std::ios::openmode which) override {
    if (!(which & std::ios::in)) return pos_type(off_type(-1));
    // `from` is a position in the file, not in the document; SeekTo turns the result back into a
    // document position.
    const off_type from = direction == std::ios::beg ? _start : direction == std::ios::cur ? Position() : _size;
    // A damaged document can name any offset: one that does not fit fails like one before the start.
    off_type target;
    if (__builtin_add_overflow(from, offset, &target)) return pos_type(off_type(-1));
    return SeekTo(target);
  }
  pos_type seekpos(pos_type position, std::ios::openmode which) override {
    return seekoff(off_type(position), std::ios::beg, which);
  }
  // Back one byte past the buffer's start: read again from there. The file is not written to.
  int_type pbackfail(int_type c) override {
    // Stepping back from the buffer's first byte leaves the buffer: at file position 65536 with
    // the buffer starting there, SeekTo empties it at 65535 and underflow() fills it from that
    // byte on.
    if (Position() <= _start || SeekTo(Position() - 1) == pos_type(off_type(-1)) ||
        traits_type::eq_int_type(underflow(), traits_type::eof()))
      return traits_type::eof();
    // An eof argument asks only to step back. Any other character has to be the one already in the
    // file, since nothing can be put in its place.
    if (!traits_type::eq_int_type(c, traits_type::eof()) && !traits_type::eq(traits_type::to_char_type(c), *gptr()))
      return traits_type::eof();
    return traits_type::to_int_type(*gptr());
  }

private:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  off_type Position() const { return _bufferAt + (gptr() - eback()); }
  pos_type SeekTo(off_type target) {
    // Positions before the document are refused. One past the end is accepted, and the next read
    // there reports the end of the stream.
    if (target < _start || _fd < 0) return pos_type(off_type(-1));
    // Within the buffered bytes, or right behind them, only the pointer moves and no system call
    // is made. With 65536 bytes buffered from position 65536, that holds for targets 65536 to
    // 131072.
    if (target >= _bufferAt && target <= _bufferAt + (egptr() - eback())) {
      setg(eback(), eback() + (target - _bufferAt), egptr());
    } else {
      _bufferAt = target;  // read from there when next asked
      setg(_buffer.data(), _buffer.data(), _buffer.data());
    }
    return pos_type(target - _start);
  }

  std::vector<char> _buffer;
  int _fd = -1;
  off_type _size = 0;
  off_type _start = 0;
  off_type _bufferAt = 0;  // the file position of the buffer's first byte
};

// `written` runs on across calls, so the header and the document count against one limit. On
// false, part of the bytes may already be in the file.
bool WriteAll(int fd, std::string_view bytes, std::size_t& written) {
  while (!bytes.empty()) {
    std::size_t chunk = bytes.size();
#if KORVANE_INTERNAL_BUILD
    const std::int64_t limit = gWriteLimit.load();
    if (limit >= 0) {
      if (written >= static_cast<std::size_t>(limit)) {
        errno = ENOSPC;
        return false;
      }
      // With a limit of 100 and 60 bytes written, a chunk of 500 is cut to 40; the next pass finds
      // the limit reached and fails.
      chunk = std::min(chunk, static_cast<std::size_t>(limit) - written);
    }
#endif
    const ssize_t n = ::write(fd, bytes.data(), chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
    // write may take fewer bytes than asked for; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename is an entry in the folder, so the folder needs its own flush for the new name to
// outlast a power cut. Failure is not reported: by then the new file is already in place.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool MTDesignDocument::HasDesignHeader(std::string_view head) {
  const std::size_t end = head.find('\n');
  if (end == std::string_view::npos || end > kMaxHeaderLength) return false;
  return MTProjectVersion::ParseHeaderLine(head.substr(0, end)).has_value();
}

// The status starts as CannotRead and turns to Damaged once the file is open, so each early return
// below already carries its answer. A version that `accept` refuses also returns Damaged, with
// rawVersion set.
DesignReadResult MTDesignDocument::Read(const std::filesystem::path& file,
                                        const std::function<bool(std::int64_t)>& accept,
                                        const Message_ProgressRange& progress) {
  DesignReadResult result;
  DocumentFileBuffer buffer;
  if (!buffer.Open(file)) return result;
  result.status = DesignReadStatus::Damaged;
  std::istream body(&buffer);
  std::string header;
  // The newline is taken but not stored, which leaves the stream at the document's first byte. A
  // file that ends before a newline fails in get(), and a header that is too long stops the loop
  // at 4097 characters.
  for (char c; header.size() <= kMaxHeaderLength && body.get(c) && c != '\n';) header += c;
  if (!body || header.size() > kMaxHeaderLength) return result;
  result.rawVersion = MTProjectVersion::ParseHeaderLine(header);
  if (!result.rawVersion) return result;
  if (accept && !accept(*result.rawVersion)) return result;

  buffer.StartHere();
  body.clear();
  Handle(TDocStd_Document) document;
  const PCDM_ReaderStatus read = CadReading::XcafApplication()->Open(body, document, progress);
  if (read != PCDM_RS_OK || document.IsNull()) {
    CadReading::CloseDocument(document);
    return result;
  }
  result.status = DesignReadStatus::Done;
  result.document = document;
  return result;
}

bool MTDesignDocument::Write(const std::filesystem::path& file, const Handle(TDocStd_Document)& document,
                             std::int64_t rawVersion, const Message_ProgressRange& progress) {
  std::stringstream body;
  // The format is changed only for this save and put back before the result is looked at, so a
  // failed save restores it too.
  const TCollection_ExtendedString previousFormat = document->StorageFormat();
  document->ChangeStorageFormat("BinXCAF");
  const PCDM_StoreStatus stored = CadReading::XcafApplication()->SaveAs(document, body, progress);
  document->ChangeStorageFormat(previousFormat);
  if (stored != PCDM_SS_OK || !body) return false;

  // The temporary file lies in the target's folder because rename cannot cross file systems.
  // mkstemp replaces the X's in the string itself, so `temporary` then holds the real name.
  std::string temporary = (file.parent_path() / (file.filename().string() + ".saving-XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  std::size_t written = 0;
  bool ok = WriteAll(fd, MTProjectVersion::HeaderLine(rawVersion), written) && WriteAll(fd, body.view(), written);
  // fsync and close stand ahead of `ok` so that they run even after a failed write; the other way
  // round, && would skip them and leave the descriptor open.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

namespace {

// The file's first line, up to the longest header; nothing when it cannot be read.
std::optional<std::string> ReadHead(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string head(kMaxHeaderLength + 1, '\0');
  stream.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer sets the eof and fail bits but not the bad bit, so only a real
  // read error counts here; gcount() then gives the true length.
  if (stream.bad()) return std::nullopt;
  head.resize(static_cast<std::size_t>(stream.gcount()));
  return head;
}

// `file` through the design reader; its checked document read back here, null when anything failed.
Handle(TDocStd_Document) ReadThroughTheReader(MTHelperProcess& helpers, const std::filesystem::path& file,
                                              const Message_ProgressRange& progress) {
  // Has to stay in scope until the checked document is loaded, because that file lies in this
  // folder.
  const MTHelperFolder folder;
  if (folder.Path().empty()) return {};
  const std::filesystem::path checked = folder.Path() / "checked.xbf";
  if (!helpers.ReadDesign(file, checked).Succeeded()) return {};
  return MTDesignDocument::ReadXcafFile(checked, progress);
}

}  // namespace

DesignReadResult MTDesignDocument::ReadChecked(MTHelperProcess& helpers, const std::filesystem::path& file,
                                               const std::function<bool(std::int64_t)>& accept,
                                               const Message_ProgressRange& progress) {
  DesignReadResult result;
  const std::optional<std::string> head = ReadHead(file);
  if (!head) return result;
  result.status = DesignReadStatus::Damaged;
  const std::size_t end = head->find('\n');
  if (end == std::string::npos) return result;
  result.rawVersion = MTProjectVersion::ParseHeaderLine(std::string_view(*head).substr(0, end));
  if (!result.rawVersion) return result;
  // Decided before the helper is asked, so a refused version costs no helper run.
  if (accept && !accept(*result.rawVersion)) return result;
  result.document = ReadThroughTheReader(helpers, file, progress);
  if (!result.document.IsNull()) result.status = DesignReadStatus::Done;
  return result;
}

Handle(TDocStd_Document) MTDesignDocument::ReadXcafFileChecked(MTHelperProcess& helpers,
                                                              const std::filesystem::path& file,
                                                              const Message_ProgressRange& progress) {
  return ReadThroughTheReader(helpers, file, progress);
}

MTDesignDocument::CheckOutcome MTDesignDocument::ReadForChecking(const std::filesystem::path& file,
                                                                 Handle(TDocStd_Document)& document) {
  DocumentFileBuffer buffer;
  if (!buffer.Open(file)) return CheckOutcome::Damaged;
  std::istream stream(&buffer);
  // A design file's header line is skipped; anything else is read from its start.
  std::string head(kMaxHeaderLength + 1, '\0');
  stream.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(stream.gcount()));
  // A file shorter than 4097 bytes leaves the fail bit set, and seekg would then do nothing.
  stream.clear();
  stream.seekg(HasDesignHeader(head) ? static_cast<std::streamoff>(head.find('\n') + 1) : 0);
  if (!stream || CadReading::XcafApplication()->Open(stream, document) != PCDM_RS_OK || document.IsNull()) {
    CadReading::CloseDocument(document);
    document.Nullify();
    return CheckOutcome::Damaged;
  }
  // A document past the bounds is still handed out in `document`; only one that does not load is
  // nullified.
  return DesignWithinBounds(document) ? CheckOutcome::Done : CheckOutcome::PastBounds;
}

Handle(TDocStd_Document) MTDesignDocument::ReadXcafFile(const std::filesystem::path& file,
                                                       const Message_ProgressRange& progress) {
  DocumentFileBuffer buffer;
  if (!buffer.Open(file)) return {};
  std::istream stream(&buffer);
  Handle(TDocStd_Document) document;
  if (CadReading::XcafApplication()->Open(stream, document, progress) != PCDM_RS_OK || document.IsNull()) {
    CadReading::CloseDocument(document);
    return {};
  }
  return document;
}

#if KORVANE_INTERNAL_BUILD
// The limit holds for each later Write until it is set again.
void MTDesignDocument::SetWriteLimitForTesting(std::optional<std::size_t> bytes) {
  gWriteLimit = bytes ? static_cast<std::int64_t>(*bytes) : -1;
}
#endif

}  // namespace ModelCore
