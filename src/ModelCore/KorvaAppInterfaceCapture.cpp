/*
 * Keeps an on/off flag for capturing user events and appends single events to a log file in the
 * application's local folder. The flag is read and flipped under _mutex; CaptureUserEvent neither
 * reads it nor takes the lock. A failed open or write ends as an error in the debug log and does
 * not reach the caller.
 */
#include "ModelCore/KorvaAppInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "Core/EnumInfo.h"
#include "ModelCore/MTDebugLogger.h"
#include "Platform/AppModel/ApplicationData.h"

namespace ModelCore {

namespace {

std::string NameOf(InputType type) {
  for (const auto& member : Korvane::EnumInfo<InputType>::Members)
    if (member.value == type) return std::string(member.name);
  // A value without an entry in the member table is logged as its number.
  return std::to_string(static_cast<int>(type));
}

}  // namespace

std::filesystem::path KorvaAppInterface::UserEventsLogPath() {
  return Korvane::Platform::AppModel::ApplicationData::Current()->LocalFolder() / kUserEventsLogName;
}

bool KorvaAppInterface::IsCapturingUserEvents() const {
  std::lock_guard lock(_mutex);
  return _capturingUserEvents;
}

void KorvaAppInterface::ToggleCapturingUserEvents() {
  std::lock_guard lock(_mutex);
  _capturingUserEvents = !_capturingUserEvents;
}

// One line per input: the UTC time to the millisecond, then the kind of input. The log is the
// user's alone, also when it was there before with wider rights.
void KorvaAppInterface::CaptureUserEvent(InputType inputType) {
  try {
    const auto path = UserEventsLogPath();
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    const std::string line = fmt::format("{:%Y-%m-%dT%H:%M:%S}Z {}\n", now, NameOf(inputType));
    // The mode counts only when the file is created, hence the fchmod after it. O_NOFOLLOW makes
    // the open fail when the log's name is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::runtime_error(std::strerror(errno));
    ::fchmod(fd, 0600);
    // The result is kept until after the close, so a short write releases the descriptor too.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!written) throw std::runtime_error("short write");
  } catch (const std::exception& error) {
    MTDebugLogger::Logger()->error("Could not record a user event: {}", error.what());
  }
}

}  // namespace ModelCore
