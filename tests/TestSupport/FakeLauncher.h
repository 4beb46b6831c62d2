#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform/AppModel/Launcher.h"

namespace Korvane::Platform::AppModel::Fakes {

// Records the addresses it was asked to open and answers `result`.
class FakeLauncher : public ILauncher {
public:
  Task<bool> LaunchUriAsync(const std::string& uri) override {
    std::lock_guard lock(_mutex);
    launched.push_back(uri);
    return Task<bool>::FromResult(result);
  }

  bool result = true;
  std::vector<std::string> launched;

private:
  std::mutex _mutex;
};

}  // namespace Korvane::Platform::AppModel::Fakes
