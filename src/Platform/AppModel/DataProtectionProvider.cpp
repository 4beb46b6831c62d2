/*
 * Encrypts and decrypts byte buffers with AES-256-GCM under a key read from a file in the
 * application's local folder. Both directions validate their input, then get the key from
 * LoadKey(), which reads or creates the file once per path and keeps the key in memory. The header
 * is stored in clear but authenticated, so a change to it makes decryption fail. Failures in
 * either direction come back inside the returned task.
 */
#include "Platform/AppModel/DataProtectionProvider.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/FileTimeStamp.h"
#include "Platform/AppModel/PlatformDiagnostics.h"

namespace Korvane::Platform::AppModel {

namespace {

// Layout: magic, version, descriptor length, descriptor, nonce, cipher text, tag. Everything
// before the nonce is authenticated with the cipher text.
constexpr std::uint8_t kMagic[4] = {'K', 'V', 'D', 'P'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

// Wipes its bytes on destruction, so a key does not linger in freed memory.
struct Key {
  std::uint8_t bytes[kKeySize];
  ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// The context is null when allocation fails, so test it before use; freeing null is harmless.
struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

class FileDescriptor {
public:
  // Takes ownership of the descriptor; a negative one, from a failed open, is held but not closed.
  explicit FileDescriptor(int fd) : _fd(fd) {}
  ~FileDescriptor() {
    if (_fd >= 0) close(_fd);
  }
  int get() const { return _fd; }

private:
  int _fd;
};

// Missing leads straight to a new key; Unusable means that something occupies the name and must be
// moved away first.
enum class KeyFile { Missing, Usable, Unusable };

// Only a regular file of ours that nobody else can read, of the right size, is our key.
KeyFile ReadKeyFile(const std::filesystem::path& file, Key& key, std::string& problem) {
  // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps a FIFO under this name from
  // blocking the open. The checks below use the open descriptor, so they describe the very file
  // that is read.
  FileDescriptor fd(open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return KeyFile::Missing;
    problem = errno == ELOOP ? "it is a link" : std::strerror(errno);
    return KeyFile::Unusable;
  }
  struct stat info {};
  // The first test that fails names the problem, and the key is read after the others pass. Mode
  // 0600 passes; 0640 & 077 leaves 040 and is refused.
  if (fstat(fd.get(), &info) != 0)
    problem = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    problem = "it is not a file";
  else if (info.st_uid != geteuid())
    problem = "it belongs to another user";
  else if (info.st_mode & 077)
    problem = "other users may read it";
  else if (info.st_size != static_cast<off_t>(kKeySize))
    problem = "it has the wrong size";
  else if (read(fd.get(), key.bytes, kKeySize) != static_cast<ssize_t>(kKeySize))
    problem = "it cannot be read";
  else
    return KeyFile::Usable;
  return KeyFile::Unusable;
}

// Keeps an unusable key file beside the key (closed to others), so that a new key can be made.
void MoveKeyFileAside(const std::filesystem::path& file, const std::string& problem) {
  auto aside = file;
  aside += ".unusable-" + TimeStampForFileName() + "-" + std::to_string(getpid());
  // ENOENT means the file has gone since it was read, so the name is free already.
  if (rename(file.c_str(), aside.c_str()) != 0 && errno != ENOENT)
    throw DataProtectionException("The data-protection key " + file.string() + " cannot be used (" + problem +
                                  ") and cannot be replaced: " + std::strerror(errno));
  struct stat info {};
  // lstat looks at the entry itself, so when a link was moved aside its target keeps its mode.
  if (lstat(aside.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid()) chmod(aside.c_str(), 0600);
  PlatformDiagnostics::ReportError("protection", "The data-protection key could not be used (" + problem +
                                                     "); it was kept as " + aside.filename().string() +
                                                     " and a new key is made. What the old key protected reads as none.");
}

// Writes a fresh key beside the final name and links it into place, so that a reader never sees
// a half-written key and two processes starting at once agree on one key.
void CreateKeyFile(const std::filesystem::path& file) {
  ApplicationData::CreatePrivateFolder(file.parent_path());
  auto temporary = file;
  temporary += ".new-" + std::to_string(getpid());
  // A leftover from an earlier process with the same id would make O_EXCL fail.
  unlink(temporary.c_str());
  {
    FileDescriptor fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0)
      throw DataProtectionException("Cannot create the data-protection key: " + std::string(std::strerror(errno)));
    Key key;
    auto random = CryptographicBuffer::GenerateRandom(kKeySize);
    std::copy(random.begin(), random.end(), key.bytes);
    // The vector does not wipe itself as Key does.
    OPENSSL_cleanse(random.data(), random.size());
    // The umask may take bits away, never add them; make the mode exact.
    bool written = fchmod(fd.get(), 0600) == 0 && write(fd.get(), key.bytes, kKeySize) == static_cast<ssize_t>(kKeySize) &&
                   fsync(fd.get()) == 0;
    if (!written) {
      // Saved first, because unlink may overwrite errno.
      int error = errno;
      unlink(temporary.c_str());
      throw DataProtectionException("Cannot write the data-protection key: " + std::string(std::strerror(error)));
    }
  }
  // link, unlike rename, fails when the name exists, so it cannot replace a key that another
  // process has just stored. EEXIST therefore counts as success, and the caller reads back
  // whichever key won. The contents were synced before the file gets its final name.
  int linked = link(temporary.c_str(), file.c_str());
  int linkError = errno;
  unlink(temporary.c_str());
  if (linked != 0 && linkError != EEXIST)
    throw DataProtectionException("Cannot store the data-protection key: " + std::string(std::strerror(linkError)));
}

// Returns the key for the current local folder. The cache goes by path, so installing another
// ApplicationData with a different folder brings its own key; a cached key stays in use even if
// its file changes later. The mutex is held through creation because the temporary file's name is
// unique per process, not per thread.
std::shared_ptr<const Key> LoadKey() {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const Key>> keys;
  std::filesystem::path file;
  // Folder trouble is rethrown as DataProtectionException, so callers deal with one type for a key
  // that cannot be had.
  try {
    file = DataProtectionProvider::KeyFilePath();
  } catch (const LocalFolderException& e) {
    throw DataProtectionException(e.what());
  }
  std::lock_guard lock(mutex);
  if (auto found = keys.find(file); found != keys.end()) return found->second;
  auto key = std::make_shared<Key>();
  std::string problem;
  switch (ReadKeyFile(file, *key, problem)) {
    case KeyFile::Usable:
      break;
    case KeyFile::Unusable:
      MoveKeyFileAside(file, problem);
      [[fallthrough]];
    case KeyFile::Missing:
      CreateKeyFile(file);
      // Reads the file back rather than keeping the generated bytes, since another process's key
      // may be the one in place.
      if (ReadKeyFile(file, *key, problem) != KeyFile::Usable)
        throw DataProtectionException("The new data-protection key cannot be used: " + problem);
      break;
  }
  keys.emplace(file, key);
  return key;
}

Buffer Header(const std::string& descriptor) {
  Buffer header(std::begin(kMagic), std::end(kMagic));
  header.push_back(kVersion);
  // The length has one byte, so a descriptor may have at most 255 characters; ProtectAsync lets
  // through just "LOCAL=user", which has 10.
  header.push_back(static_cast<std::uint8_t>(descriptor.size()));
  header.insert(header.end(), descriptor.begin(), descriptor.end());
  return header;
}

Buffer Protect(const std::string& descriptor, const Buffer& data) {
  auto key = LoadKey();
  Buffer result = Header(descriptor);
  const std::size_t headerSize = result.size();
  // Fresh for each call: GCM loses its protection when a nonce is used twice with the same key.
  auto nonce = CryptographicBuffer::GenerateRandom(kNonceSize);
  result.insert(result.end(), nonce.begin(), nonce.end());
  // GCM cipher text is as long as the plain text. With a 16-byte header, 5 bytes of data become 16
  // + 12 + 5 + 16 = 49.
  result.resize(headerSize + kNonceSize + data.size() + kTagSize);
  std::uint8_t* cipherText = result.data() + headerSize + kNonceSize;

  CipherContext cipher;
  int length = 0;
  // The update without an output buffer feeds the header in as authenticated data and must precede
  // the data itself. The tag exists after the final step, so it is fetched last.
  bool ok = cipher.ctx && EVP_EncryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, key->bytes, nonce.data()) == 1 &&
            EVP_EncryptUpdate(cipher.ctx, nullptr, &length, result.data(), static_cast<int>(headerSize)) == 1 &&
            EVP_EncryptUpdate(cipher.ctx, cipherText, &length, data.data(), static_cast<int>(data.size())) == 1 &&
            EVP_EncryptFinal_ex(cipher.ctx, cipherText + length, &length) == 1 &&
            EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, cipherText + data.size()) == 1;
  if (!ok) throw std::runtime_error("Data protection failed");
  return result;
}

Buffer Unprotect(const Buffer& data) {
  // Magic, version and length byte make 6; the size test comes first so that data[4] and data[5]
  // exist.
  const std::size_t fixed = sizeof kMagic + 2;
  if (data.size() < fixed || !std::equal(std::begin(kMagic), std::end(kMagic), data.begin()) || data[4] != kVersion)
    throw DataProtectionException("Not protected data");
  // The length byte comes from the input, so the size is tested again before anything behind the
  // header is touched: a 10-character descriptor needs at least 16 + 12 + 16 = 44 bytes.
  const std::size_t headerSize = fixed + data[5];
  if (data.size() < headerSize + kNonceSize + kTagSize) throw DataProtectionException("Protected data is truncated");
  std::string descriptor(data.begin() + fixed, data.begin() + static_cast<std::ptrdiff_t>(headerSize));
  if (descriptor != DataProtectionProvider::kLocalUserDescriptor)
    throw DataProtectionException("Unknown protection descriptor");

  // Loaded after the format checks, so foreign data is turned away without a key file being made.
  auto key = LoadKey();
  const std::uint8_t* nonce = data.data() + headerSize;
  const std::uint8_t* cipherText = nonce + kNonceSize;
  const std::size_t cipherSize = data.size() - headerSize - kNonceSize - kTagSize;
  Buffer plain(cipherSize);
  // Copied because the control call below takes a non-const pointer.
  Buffer tag(cipherText + cipherSize, cipherText + cipherSize + kTagSize);

  CipherContext cipher;
  int length = 0;
  // The same order as in Protect, but the tag must be set before the final step, which compares
  // it.
  bool ok = cipher.ctx && EVP_DecryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, key->bytes, nonce) == 1 &&
            EVP_DecryptUpdate(cipher.ctx, nullptr, &length, data.data(), static_cast<int>(headerSize)) == 1 &&
            EVP_DecryptUpdate(cipher.ctx, plain.data(), &length, cipherText, static_cast<int>(cipherSize)) == 1 &&
            EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
            EVP_DecryptFinal_ex(cipher.ctx, plain.data() + length, &length) == 1;
  // The plain text was written before the tag was checked, so it is wiped on failure. A wrong key
  // and damaged data look alike here.
  if (!ok) {
    OPENSSL_cleanse(plain.data(), plain.size());
    throw DataProtectionException("Protected data cannot be unprotected with this user's key");
  }
  return plain;
}

}  // namespace

DataProtectionProvider::DataProtectionProvider(std::string protectionDescriptor)
    : _descriptor(std::move(protectionDescriptor)) {}

// Follows whichever ApplicationData is current, and creates its local folder if needed.
std::filesystem::path DataProtectionProvider::KeyFilePath() {
  return ApplicationData::Current()->LocalFolder() / ApplicationData::kProtectionKeyFileName;
}

Task<Buffer> DataProtectionProvider::ProtectAsync(const Buffer& data) const {
  try {
    // The default constructor leaves the descriptor empty, which serves for unprotecting alone.
    if (!_descriptor) throw std::invalid_argument("A provider made for unprotecting cannot protect");
    if (*_descriptor != kLocalUserDescriptor) throw std::invalid_argument("Unsupported protection descriptor: " + *_descriptor);
    return Task<Buffer>::FromResult(Protect(*_descriptor, data));
  } catch (...) {
    return Task<Buffer>::FromException(std::current_exception());
  }
}

// Does not use _descriptor: the one inside the data decides.
Task<Buffer> DataProtectionProvider::UnprotectAsync(const Buffer& data) const {
  try {
    return Task<Buffer>::FromResult(Unprotect(data));
  } catch (...) {
    return Task<Buffer>::FromException(std::current_exception());
  }
}

}  // namespace Korvane::Platform::AppModel
