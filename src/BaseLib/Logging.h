#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "BaseLib/FileSystem.h"

namespace Korva::Log {

// One key/value pair of a log record; the value is the argument formatted with fmt.
struct LogAttribute {
  std::string_view key;
  std::string value;

  template <class T>
  LogAttribute(std::string_view k, const T& v) : key(k), value(fmt::format("{}", v)) {}
};

// Logs `message` followed by its attributes as "key=value" pairs.
void LogWithAttributes(spdlog::logger& logger, spdlog::level::level_enum level, std::string_view message,
                       const std::vector<LogAttribute>& attributes);

// The value of the setting file <folder>/<name>.txt: its first line, at most 126 characters,
// with the line break when the line is shorter. No value when the file is missing or unreadable.
std::optional<std::string> ReadSettingFile(const std::string& name);
std::optional<std::string> ReadSettingFileIn(const FS::FilePath& folder, const std::string& name);

// Level named exactly by `value`; "warn" and "err" are accepted too; anything else is off.
spdlog::level::level_enum LevelFromSetting(const std::string& value);

spdlog::level::level_enum GetDefaultLogLevel();
std::shared_ptr<spdlog::logger> CreateLogger(const std::string& name);
std::shared_ptr<spdlog::logger> GetDefaultLogger();
std::shared_ptr<spdlog::logger> GetBaseLibLogger();

// The process-wide output targets new loggers are made over. The program attaches none; tests may.
void AddSink(spdlog::sink_ptr sink);

// File-system errors of this library. Dropped while a logger is being created on this thread,
// since reading a level setting is part of creating one and must not wait on itself.
void LogBaseLibError(std::string_view message, const std::vector<LogAttribute>& attributes);

}  // namespace Korva::Log
