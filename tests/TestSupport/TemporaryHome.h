#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Testing {

// A fresh local folder for one test: KORVANE_HOME points at a new temporary folder and the
// application data starts anew; both are undone and the folder removed on destruction.
class TemporaryHome {
public:
  explicit TemporaryHome(const std::string& prefix = "korvane-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    _path = pattern;
    setenv("KORVANE_HOME", _path.c_str(), 1);
    Platform::AppModel::ApplicationData::SetCurrent(nullptr);
  }
  ~TemporaryHome() {
    Platform::AppModel::ApplicationData::SetCurrent(nullptr);
    unsetenv("KORVANE_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::filesystem::path& Path() const { return _path; }

private:
  std::filesystem::path _path;
};

}  // namespace Korvane::Testing
