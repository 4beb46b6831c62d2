/*
 * Stores a drop-down's placement as an int in a dynamic property of the object itself.
 */
#include "Korvane/Layout/MenuBarPopover.h"

#include <QObject>
#include <QVariant>

namespace Korvane::Layout {

using Platform::UI::FlyoutPlacementMode;

namespace {
constexpr const char* kProperty = "FlyoutPlacementMode";
}

FlyoutPlacementMode MenuBarPopover::GetFlyoutPlacementMode(const QObject* obj) {
  if (!obj) return FlyoutPlacementMode::Bottom;
  bool ok = false;
  const int value = obj->property(kProperty).toInt(&ok);
  // An unset property fails the conversion; a number outside Top to Auto would make an enum value
  // without a name, so both fall back to Bottom.
  if (!ok || value < static_cast<int>(FlyoutPlacementMode::Top) || value > static_cast<int>(FlyoutPlacementMode::Auto))
    return FlyoutPlacementMode::Bottom;
  return static_cast<FlyoutPlacementMode>(value);
}

void MenuBarPopover::SetFlyoutPlacementMode(QObject* obj, FlyoutPlacementMode value) {
  if (obj) obj->setProperty(kProperty, static_cast<int>(value));
}

}  // namespace Korvane::Layout
