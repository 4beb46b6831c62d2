/*
 * Creates spdlog loggers whose levels come from small text files in the executable's folder and
 * whose output goes to one shared list of sinks. CreateLogger reads the settings, copies the
 * current sinks under the mutex and registers the result; AddSink extends both the list and the
 * loggers already registered. Reading a setting can fail and want to log in turn, so a per-thread
 * count marks the time a logger is being made, and LogBaseLibError drops its records meanwhile.
 */
#include "BaseLib/Logging.h"

#include <array>
#include <mutex>

namespace Korva::Log {

namespace {

// Built on first use, so a logger created during static initialisation still finds it; the same
// holds for Sinks().
std::mutex& SinksMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<spdlog::sink_ptr>& Sinks() {
  static std::vector<spdlog::sink_ptr> sinks;
  return sinks;
}

// Per thread, so errors on other threads are still logged; a count stays above zero until the
// outermost scope ends.
thread_local int t_creatingLogger = 0;

struct CreatingLoggerScope {
  CreatingLoggerScope() { ++t_creatingLogger; }
  ~CreatingLoggerScope() { --t_creatingLogger; }
};

spdlog::level::level_enum LevelOrDefault(const std::optional<std::string>& value,
                                         spdlog::level::level_enum fallback) {
  return value ? LevelFromSetting(*value) : fallback;
}

}  // namespace

void LogWithAttributes(spdlog::logger& logger, spdlog::level::level_enum level, std::string_view message,
                       const std::vector<LogAttribute>& attributes) {
  if (!logger.should_log(level)) return;
  std::string text(message);
  for (const LogAttribute& attribute : attributes) fmt::format_to(std::back_inserter(text), " {}={}", attribute.key, attribute.value);
  // Handed over as finished text, so braces in a path are not taken for format fields.
  logger.log(level, text);
}

std::optional<std::string> ReadSettingFileIn(const FS::FilePath& folder, const std::string& name) {
  const FS::FilePath path = folder.Append(FS::FilePath(name + ".txt"));
  if (!FS::Exists(path)) return std::nullopt;
  auto file = FS::OpenFile(path.ToUTF8(), "rt");
  if (!file) return std::nullopt;
  std::array<char, 128> buffer{};
  // An empty file makes fgets fail; the result is then an empty value, not a missing one, so the
  // level becomes off and not the fallback.
  if (!std::fgets(buffer.data(), 127, file->get())) buffer[0] = '\0';
  return std::string(buffer.data());
}

std::optional<std::string> ReadSettingFile(const std::string& name) {
  return ReadSettingFileIn(FS::FilePath(GetExecutableFolderUTF8()), name);
}

spdlog::level::level_enum LevelFromSetting(const std::string& value) {
  // The order must match spdlog's level numbers, because the index is cast to the level: "error"
  // at index 4 is err.
  static constexpr std::array<std::string_view, 7> kNames = {"trace", "debug", "info", "warning", "error", "critical", "off"};
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (value == kNames[i]) return static_cast<spdlog::level::level_enum>(i);
  if (value == "warn") return spdlog::level::warn;
  if (value == "err") return spdlog::level::err;
  return spdlog::level::off;
}

spdlog::level::level_enum GetDefaultLogLevel() {
  return LevelOrDefault(ReadSettingFile("KORVA_LOG_LEVEL_DEFAULT"), spdlog::level::warn);
}

std::shared_ptr<spdlog::logger> CreateLogger(const std::string& name) {
  // Has to stand before both setting reads below, as either may report a file error.
  const CreatingLoggerScope scope;
  // Read once per process, while the override file is read again for each logger created.
  static const spdlog::level::level_enum defaultLevel = GetDefaultLogLevel();
  const auto level = LevelOrDefault(ReadSettingFile("KORVA_LOG_LEVEL_OVERRIDE_" + name), defaultLevel);
  std::shared_ptr<spdlog::logger> logger;
  {
    const std::lock_guard lock(SinksMutex());
    logger = std::make_shared<spdlog::logger>(name, Sinks().begin(), Sinks().end());
  }
  // spdlog throws if a logger of this name is already registered.
  spdlog::register_logger(logger);
  logger->set_level(level);
  return logger;
}

std::shared_ptr<spdlog::logger> GetDefaultLogger() {
  static const std::shared_ptr<spdlog::logger> logger = [] {
    auto created = CreateLogger("default");
    // spdlog's free functions, such as spdlog::warn, write to this logger from here on.
    spdlog::set_default_logger(created);
    return created;
  }();
  return logger;
}

std::shared_ptr<spdlog::logger> GetBaseLibLogger() {
  static const std::shared_ptr<spdlog::logger> logger = CreateLogger("BaseLib");
  return logger;
}

void AddSink(spdlog::sink_ptr sink) {
  const std::lock_guard lock(SinksMutex());
  Sinks().push_back(sink);
  // Existing loggers hold their own copy of the list, so each needs the new sink as well.
  spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& logger) { logger->sinks().push_back(sink); });
}

void LogBaseLibError(std::string_view message, const std::vector<LogAttribute>& attributes) {
  // Going on would enter GetBaseLibLogger's static initialiser again from within itself.
  if (t_creatingLogger > 0) return;
  LogWithAttributes(*GetBaseLibLogger(), spdlog::level::err, message, attributes);
}

}  // namespace Korva::Log
