/*
 * Supplies the caption, icon and command for the buttons of the constraints menu.
 * GetConstraintInfo picks the entry for a button, and the two flag-based lookups give the variant
 * of a button that switches between two states. The entries are built on demand through the local
 * helpers, which turn a localization key into text, so nothing is cached or shared between calls.
 */
#include "AppLogic/Helpers/ConstraintInformation.h"

#include <stdexcept>

#include "ModelCore/Localization.h"

namespace Korvane::Helpers {

using Foundation::EnumImageType;
using ModelCore::CommandType;
using ModelCore::SketchPlaneActionTypeFlags;
using Overlay::SideMenus::ConstraintsMenuButtonType;

namespace {

// The key is resolved at the time of the call, so an object already made keeps the text it was
// given then.
std::string Localized(const char* key) { return ModelCore::Localization::LocalizedString(key); }

// The first argument is a localization key and the second an asset key; both are plain text, so
// swapping them would still compile.
std::shared_ptr<ConstraintInformation> Make(const char* text, const char* image, EnumImageType type,
                                            std::optional<ModelCore::CommandType> command) {
  return std::make_shared<ConstraintInformation>(Localized(text), image, type, command);
}

}  // namespace

std::shared_ptr<ConstraintInformation> ConstraintInformation::GetConstraintInfo(ConstraintsMenuButtonType type) {
  using B = ConstraintsMenuButtonType;
  using T = EnumImageType;
  using C = ModelCore::CommandType;
  // There is no default case, which lets a compiler warn when a new button type is not handled;
  // such a value would reach the throw after the switch.
  switch (type) {
    // Opens settings rather than applying a constraint, so it carries no command; callers must
    // expect an empty command type.
    case B::ConstraintSettings:
      return Make("Overlay.SketchingSubMenu.ConstraintSettings.title", "constraintsMenu_settings", T::BaseOnly, std::nullopt);
    // The two MoreMenu entries are captions only: this constructor passes neither an icon key nor
    // a command.
    case B::MoreMenuIsAutoConstraintsOn:
      return std::make_shared<ConstraintInformation>(Localized("Overlay.SketchingSubMenu.ConstraintSettings.autoConstraints"));
    case B::MoreMenuIsShowConstraintsOn:
      return std::make_shared<ConstraintInformation>(
          Localized("Overlay.SketchingSubMenu.ConstraintSettings.SearchCommands.showAll"));
    case B::Parallel:
      return Make("Overlay.SketchingSubMenu.parallel", "constraintsMenu_parallel", T::AccentBase, C::CommandType_ConstraintParallel);
    case B::Perpendicular:
      return Make("Overlay.SketchingSubMenu.perpendicular", "constraintsMenu_perpendicular", T::AccentBase,
                  C::CommandType_ConstraintPerpendicular);
    case B::Tangent:
      return Make("Overlay.SketchingSubMenu.tangent", "constraintsMenu_tangent", T::AccentBase, C::CommandType_ConstraintTangent);
    case B::Coincident:
      return Make("Overlay.SketchingSubMenu.coincident", "constraintsMenu_coincident", T::AccentBase,
                  C::CommandType_ConstraintCoincident);
    case B::Midpoint:
      return Make("Overlay.SketchingSubMenu.midpoint", "constraintsMenu_midpoint", T::AccentBase, C::CommandType_ConstraintMidpoint);
    case B::Concentric:
      return Make("Overlay.SketchingSubMenu.concentric", "constraintsMenu_concentric", T::AccentBase,
                  C::CommandType_ConstraintConcentric);
    case B::HorizontalVertical:
      return Make("Overlay.SketchingSubMenu.horizontalVertical", "constraintsMenu_horizontalVertical", T::AccentBase,
                  C::CommandType_ConstraintHorizontalVertical);
    // The image type is set per icon and not by the kind of button: Equal is BaseOnly and
    // Disconnect is DarkLight, while the other constraints with a command use AccentBase.
    case B::Equal:
      return Make("Overlay.SketchingSubMenu.equal", "constraintsMenu_equal", T::BaseOnly, C::CommandType_ConstraintEqual);
    case B::Symmetry:
      return Make("Overlay.SketchingSubMenu.symmetry", "constraintsMenu_symmetry", T::AccentBase, C::CommandType_ConstraintSymmetry);
    case B::Disconnect:
      return Make("Overlay.SketchingSubMenu.disconnect", "constraintsMenu_disconnect", T::DarkLight,
                  C::CommandType_ConstraintDisconnect);
    // The table knows no selection, so it gives the Lock variant as the starting look. Passing
    // exactly Lock also means that this result is not null.
    case B::LockUnlock: return GetConstrainsLockUnlockButtonInfo(SketchPlaneActionTypeFlags::Lock);
    // The starting look here is "make construction". The same caption key, icon and type are
    // repeated in GetMakeConstructionOrRegularButtonInfo, so a change to one belongs in both.
    case B::MakeConstructionOrRegular:
      return Make("Overlay.SketchingSubMenu.makeConstruction", "constraintsMenu_makeConstruction", T::AccentBase, std::nullopt);
  }
  throw std::out_of_range("Unknown constraint menu button (Parameter 'constraintType')");
}

// Flags are compared as a whole, not tested bit by bit: Lock combined with another flag matches
// neither branch and gives null.
std::shared_ptr<ConstraintInformation> ConstraintInformation::GetConstrainsLockUnlockButtonInfo(SketchPlaneActionTypeFlags flags) {
  if (flags == SketchPlaneActionTypeFlags::Lock)
    return Make("Overlay.SketchingSubMenu.lock", "constraintsMenu_lock", EnumImageType::AccentBase,
                ModelCore::CommandType::CommandType_ConstraintToggleLock);
  // Both variants carry the same toggle command; only caption and icon tell the user which way it
  // will go.
  if (flags == SketchPlaneActionTypeFlags::Unlock)
    return Make("Overlay.SketchingSubMenu.unlock", "constraintsMenu_unlock", EnumImageType::AccentBase,
                ModelCore::CommandType::CommandType_ConstraintToggleLock);
  // Null means there is no single variant to show, so callers have to check the result before
  // using it.
  return nullptr;
}

// Follows the same exact-match rule as the lock lookup, but neither variant has a command type, so
// a caller cannot find the action to run from this object.
std::shared_ptr<ConstraintInformation> ConstraintInformation::GetMakeConstructionOrRegularButtonInfo(
    SketchPlaneActionTypeFlags flags) {
  if (flags == SketchPlaneActionTypeFlags::MakeConstruction)
    return Make("Overlay.SketchingSubMenu.makeConstruction", "constraintsMenu_makeConstruction", EnumImageType::AccentBase,
                std::nullopt);
  // The icon key contains "makeSketchRegular" while the caption key ends in "makeRegular", so
  // neither can be built from the other.
  if (flags == SketchPlaneActionTypeFlags::MakeRegular)
    return Make("Overlay.SketchingSubMenu.makeRegular", "constraintsMenu_makeSketchRegular", EnumImageType::AccentBase,
                std::nullopt);
  return nullptr;
}

}  // namespace Korvane::Helpers
