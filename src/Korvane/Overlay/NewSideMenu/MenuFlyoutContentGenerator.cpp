/*
 * Maps the runtime type of a popover view model to a function that creates the matching flyout
 * widget. Generate looks the type up in a table built once on first use, and logs a type without a
 * row instead of failing.
 */
#include "Korvane/Overlay/NewSideMenu/MenuFlyoutContentGenerator.h"

#include <functional>
#include <map>
#include <set>
#include <typeindex>

#include <QWidget>

#include "AppLogic/Foundation/TypeName.h"
#include "Core/Assert.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ConstraintSettingsFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/SnappingSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ToggleSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/UnitsSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ViewsSideMenuFlyout.h"

namespace Korvane::Overlay::NewSideMenu {

namespace {

using Build = std::function<QWidget*(const std::shared_ptr<IPopoverViewModel>&)>;

// Pairs the key with its builder, so the type looked up and the type cast to cannot differ. The
// key is const to match the map's own element type.
template <typename View, typename ViewModel>
std::pair<const std::type_index, Build> Row() {
  // The unchecked cast holds because the lookup matches the exact dynamic type. The view gets no
  // parent here, so the caller has to take ownership.
  return {std::type_index(typeid(ViewModel)), [](const std::shared_ptr<IPopoverViewModel>& viewModel) -> QWidget* {
            return new View(std::static_pointer_cast<ViewModel>(viewModel));
          }};
}

const std::map<std::type_index, Build>& Table() {
  using namespace Flyouts;
  static const std::map<std::type_index, Build> table{
      Row<ConstraintSettingsFlyout, ConstraintSettingsFlyoutViewModel>(),
      Row<ModeSelectionSideMenuFlyout, ModeSelectionSideMenuFlyoutViewModel>(),
      Row<OpacitySliderSideMenuFlyout, OpacitySliderSideMenuFlyoutViewModel>(),
      Row<SnappingSideMenuFlyout, SnappingSideMenuFlyoutViewModel>(),
      Row<ToggleSideMenuFlyout, ToggleSideMenuFlyoutViewModel>(),
      Row<UnitsSideMenuFlyout, UnitsSideMenuFlyoutViewModel>(),
      Row<ViewsSideMenuFlyout, ViewsSideMenuFlyoutViewModel>(),
  };
  return table;
}

}  // namespace

QWidget* MenuFlyoutContentGenerator::Generate(const std::shared_ptr<IPopoverViewModel>& viewModel) {
  // Has to come before the typeid below, which dereferences the pointer.
  KORVANE_ASSERT(viewModel, return nullptr);
  const auto& table = Table();
  const auto found = table.find(std::type_index(typeid(*viewModel)));
  if (found == table.end()) {
    // A tap handler asked: nothing opens, and the log says so once.
    static std::set<std::type_index> reported;
    // The set lives as long as the program; insert reports true for a type's first miss and false
    // for repeats, which keeps repeated taps from filling the log.
    if (reported.insert(typeid(*viewModel)).second) {
      const std::string condition = "a flyout view for " + Foundation::QualifiedTypeName(typeid(*viewModel));
      ReportAssertionFailure(__FILE__, __LINE__, condition.c_str());
    }
    return nullptr;
  }
  return found->second(viewModel);
}

}  // namespace Korvane::Overlay::NewSideMenu
