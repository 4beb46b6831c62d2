#pragma once

#include <optional>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::Diagnostics {

using Foundation::EnumExtensions;

struct BreadCrumbCollectorExtensions {
  // A click breadcrumb named "{type}.{member}" for an enumeration value.
  template <DescribedEnum E>
  static void AddClickBreadCrumb(IBreadCrumbCollector& collector, std::optional<E> value) {
    if (value) collector.AddClickBreadCrumb(EnumExtensions::GetFullName(*value));
  }
};

}  // namespace Korvane::Diagnostics
