#include "AppLogic/Overlay/NewSideMenu/AreaSelectionSideMenuViewModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Overlay/AreaSelectionFilterState.h"
#include "AppLogic/Overlay/SideMenus/AreaSelectionSideFilterViewModel.h"
#include "ModelCore/Localization.h"

namespace Korvane::Testing {
namespace {

using ModelCore::AreaSelectionFilter;
using Overlay::AreaSelectionFilterState;
using Overlay::NewSideMenu::AreaSelectionSideMenuViewModel;
using Overlay::NewSideMenu::SideMenuItemDescriptor;
using F = AreaSelectionFilter;

class AreaSelectionSideMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::Reset();
  }
  void TearDown() override {
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
  }

  void Set(std::vector<F> filters, F active) {
    state->SetState(std::move(filters), active, [this](F filter) { chosen.push_back(filter); });
  }
  std::vector<std::shared_ptr<SideMenuItemDescriptor>> Items() const {
    auto& items = *menu->Sections().GetAt(0)->Items();
    return {items.begin(), items.end()};
  }
  std::vector<F> Tags() const {
    std::vector<F> tags;
    for (const auto& item : Items()) tags.push_back(*item->Tag()->As<F>());
    return tags;
  }
  std::optional<F> Selected() const {
    auto item = menu->SelectedItem();
    if (!item) return std::nullopt;
    return item->Tag()->As<F>();
  }

  std::shared_ptr<AreaSelectionFilterState> state = std::make_shared<AreaSelectionFilterState>();
  std::shared_ptr<AreaSelectionSideMenuViewModel> menu = std::make_shared<AreaSelectionSideMenuViewModel>(state);
  std::vector<F> chosen;
};

// One item per filter in the state's order, labelled and drawn as the area-selection bubble
// draws it; the same filters again keep the very items and move only the selection; no filters
// empty the section.
TEST_F(AreaSelectionSideMenuTest, ItemsAreRebuiltOnlyWhenTheFiltersChange) {
  ASSERT_EQ(menu->Sections().Count(), 1u);
  EXPECT_TRUE(Items().empty());

  Set({F::AllItems, F::Faces, F::Edges}, F::Faces);
  EXPECT_EQ(Tags(), (std::vector{F::AllItems, F::Faces, F::Edges}));
  EXPECT_EQ(Selected(), F::Faces);
  const auto first = Items();
  EXPECT_EQ(first[1]->Label(), ModelCore::Localization::LocalizedString("Overlay.AreaSelection.infoBubbleFilter.FacesOnly"));
  ASSERT_TRUE(first[1]->ImageConfiguration());
  EXPECT_EQ(first[1]->ImageConfiguration()->ImageType(), Foundation::EnumImageType::DarkLight);

  Set({F::AllItems, F::Faces, F::Edges}, F::Edges);
  EXPECT_EQ(Items(), first) << "equal filters keep the items";
  EXPECT_EQ(Selected(), F::Edges);

  Set({F::Bodies, F::Faces}, F::Points);
  EXPECT_EQ(Tags(), (std::vector{F::Bodies, F::Faces}));
  EXPECT_NE(Items()[1], first[1]);
  EXPECT_EQ(Selected(), std::nullopt) << "an active filter without an item selects nothing";

  Set({}, F::AllItems);
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(Selected(), std::nullopt);
}

// A tap sends the filter through the state's setter and selects its item at once; the classic
// filter menu over the same state reads the same filters and sends through the same setter. An
// item kept after its menu is gone does nothing.
TEST_F(AreaSelectionSideMenuTest, BothMenusShareOneStateAndATapSelects) {
  auto classic = std::make_shared<Overlay::SideMenus::AreaSelectionSideFilterViewModel>(state);
  Set({F::AllItems, F::Faces}, F::AllItems);
  EXPECT_EQ(classic->Filters(), Tags());
  EXPECT_EQ(classic->ActiveFilter(), F::AllItems);

  auto faces = Items()[1];
  faces->OnClick();
  EXPECT_EQ(chosen, std::vector{F::Faces});
  EXPECT_EQ(Selected(), F::Faces);
  classic->SelectFilter(F::AllItems);
  EXPECT_EQ(chosen, (std::vector{F::Faces, F::AllItems}));

  menu.reset();
  faces->OnClick();
  EXPECT_EQ(chosen.size(), 2u);
}

}  // namespace
}  // namespace Korvane::Testing
