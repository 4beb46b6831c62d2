#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "Core/Event.h"

namespace Korvane::Testing {

// The names of bindables' change notifications, in order, each with the prefix its source is
// watched with, and any entries a test notes between them.
struct PropertyLog {
  PropertyLog() = default;
  explicit PropertyLog(Foundation::BindableBase& source) { Watch(source); }
  PropertyLog(const PropertyLog&) = delete;
  PropertyLog& operator=(const PropertyLog&) = delete;

  void Watch(Foundation::BindableBase& source, std::string prefix = "") {
    subscriptions.push_back(source.PropertyChanged.Subscribe(
        [this, prefix = std::move(prefix)](const std::string& name) { names.push_back(prefix + name); }));
  }
  void Note(std::string entry) { names.push_back(std::move(entry)); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& entry : names) n += entry == name;
    return n;
  }

  std::vector<std::string> names;
  std::vector<Subscription> subscriptions;
};

}  // namespace Korvane::Testing
