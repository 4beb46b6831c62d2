#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::Testing {

// A fresh local folder for one test: KORVANE_HOME points at a new temporary folder and the
// application data starts anew; both are undone and the folder removed on destruction.
class TemporaryHome {
public:
  explicit TemporaryHome(const std::string& prefix = "korvane-test") : _folder(prefix) {
    setenv("KORVANE_HOME", _folder.Path().c_str(), 1);
    Platform::AppModel::ApplicationData::SetCurrent(nullptr);
  }
  ~TemporaryHome() {
    Platform::AppModel::ApplicationData::SetCurrent(nullptr);
    unsetenv("KORVANE_HOME");
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::filesystem::path& Path() const { return _folder.Path(); }
  std::filesystem::path operator/(const std::string& name) const { return _folder / name; }

private:
  TemporaryFolder _folder;
};

}  // namespace Korvane::Testing
