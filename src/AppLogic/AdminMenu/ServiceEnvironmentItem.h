/*
 * Pairs a display label with an optional service environment, so that one list can offer the
 * environments and an entry that overrides nothing.
 */
#pragma once

#include <optional>
#include <string>

#include "AppLogic/Foundation/EnumExtensions.h"
#include "ModelCore/ServiceEnvironment.h"

namespace Korvane::AdminMenu {

// One choice of the service-environment override: an environment, or a label alone (no override).
struct ServiceEnvironmentItem {
  std::string Label;
  std::optional<ModelCore::ServiceEnvironment> Environment;

  explicit ServiceEnvironmentItem(ModelCore::ServiceEnvironment environment)
      : Label(ToLabel(environment)), Environment(environment) {}
  explicit ServiceEnvironmentItem(std::string label) : Label(std::move(label)) {}

  static std::string ToLabel(ModelCore::ServiceEnvironment environment) {
    auto name = Foundation::EnumExtensions::NameOf(environment);
    // A value without a known name shows as its number, so 7 would give "7".
    return name.empty() ? std::to_string(static_cast<int>(environment)) : std::string(name);
  }

  // Compares label and environment, so a label-only item differs from an environment's item with
  // the same text.
  friend bool operator==(const ServiceEnvironmentItem&, const ServiceEnvironmentItem&) = default;
};

}  // namespace Korvane::AdminMenu
