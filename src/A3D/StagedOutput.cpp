/*
 * Writes a file under a temporary name and renames it into place. Begin picks the real target and
 * creates the temporary file, the writer fills Path(), and Commit flushes and renames. The _done
 * flag records who still has to clean up: an object destroyed without Commit removes its temporary
 * file.
 */
#include "A3D/StagedOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace A3DStandIn {

namespace fs = std::filesystem;

namespace {

// The mode a plain create would give: the target's own for a file being replaced, else 0666 less the umask.
mode_t ModeFor(const struct stat* existing) {
  if (existing) return existing->st_mode & 07777;
  // The umask can only be read by setting it, so the second call restores it. A mask of 022 gives
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<StagedOutput> StagedOutput::Begin(const std::string& target) {
  if (target.empty()) return std::nullopt;
  // Through a symbolic link the file it names is replaced, as a plain write would have written there.
  fs::path resolved(target);
  std::error_code error;
  if (fs::is_symlink(resolved, error)) {
    const fs::path canonical = fs::weakly_canonical(resolved, error);
    if (error) return std::nullopt;
    resolved = canonical;
  }

  struct stat existing {};
  const bool exists = ::stat(resolved.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return std::nullopt;
  // Both paths are the target itself here, so the writer opens the device or pipe directly.
  if (exists && !S_ISREG(existing.st_mode)) return StagedOutput(resolved.string(), resolved.string(), true);

  const fs::path folder = resolved.has_parent_path() ? resolved.parent_path() : fs::path(".");
  // Kept in the target's folder so that the rename stays within one file system. For "out/a.stp"
  // the pattern is "out/.a.stp.partial-XXXXXX", whose last six characters mkstemp fills in place.
  std::string pattern = (folder / ("." + resolved.filename().string() + ".partial-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::nullopt;
  // mkstemp creates the file with mode 0600, which the rename would otherwise carry over to the
  // target.
  const bool moded = ::fchmod(fd, ModeFor(exists ? &existing : nullptr)) == 0;
  ::close(fd);
  // Built before the mode check so that its destructor removes the file on failure.
  StagedOutput staged(resolved.string(), pattern, false);
  if (!moded) return std::nullopt;
  return staged;
}

StagedOutput::StagedOutput(std::string target, std::string temporary, bool direct)
    : _target(std::move(target)), _temporary(std::move(temporary)), _direct(direct) {}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : _target(std::move(other._target)),
      _temporary(std::move(other._temporary)),
      _direct(other._direct),
      _done(std::exchange(other._done, true)) {}

StagedOutput::~StagedOutput() {
  if (!_done && !_direct) ::unlink(_temporary.c_str());
}

bool StagedOutput::Commit(Durability durability) {
  if (_done) return false;
  _done = true;
  if (_direct) return true;
  bool synced = true;
  if (durability == Durability::Flushed) {
    // fsync covers the file's data whichever descriptor wrote it, but the writer must have emptied
    // its own buffers before Commit.
    const int fd = ::open(_temporary.c_str(), O_RDONLY | O_CLOEXEC);
    synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  if (synced && std::rename(_temporary.c_str(), _target.c_str()) == 0) return true;
  ::unlink(_temporary.c_str());
  return false;
}

}  // namespace A3DStandIn
