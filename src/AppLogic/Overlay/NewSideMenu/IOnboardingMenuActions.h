#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "Core/EnumInfo.h"

namespace Korvane::Overlay::NewSideMenu {

enum class OnboardingSketchMenuButtons : std::int32_t { Arc = 0, Circle = 1, Line = 2, Rectangle = 3 };

// What the tutorial's menus ask of the tutorial: the tutorial sits above the overlay, which
// makes its new side-menu content.
class IOnboardingMenuActions {
public:
  virtual ~IOnboardingMenuActions() = default;
  // The main-menu button the tutorial shows was pressed; nothing while it gave no callback.
  virtual void OnMainMenuButtonSelected() = 0;
  virtual void OnSketchMenuButtonSelected(std::optional<OnboardingSketchMenuButtons> buttonType) = 0;
  virtual void ShowNextStep() = 0;
  virtual void SkipCurrentStep() = 0;
  virtual void ResetCurrentStep() = 0;
};

}  // namespace Korvane::Overlay::NewSideMenu

template <>
struct Korvane::EnumTable<Korvane::Overlay::NewSideMenu::OnboardingSketchMenuButtons> {
  using E = Korvane::Overlay::NewSideMenu::OnboardingSketchMenuButtons;
  static constexpr std::string_view TypeName = "Korvane.Onboarding.OnboardingSketchMenuButtons";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::Arc, "Arc"},
      {E::Circle, "Circle"},
      {E::Line, "Line"},
      {E::Rectangle, "Rectangle"},
  }};
  static constexpr E Last = E::Rectangle;
};
