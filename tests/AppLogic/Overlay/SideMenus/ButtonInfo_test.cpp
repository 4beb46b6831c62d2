/*
 * Checks the descriptors behind side menu buttons: their layout, the template chosen for them,
 * their mode texts, their group titles and their link to a menu view model. Strings are loaded as
 * raw keys, so expected texts are localization keys. Change notifications are collected by a
 * helper that listens while an action runs and returns the property names in order. The last test
 * joins the parts: a click on an offered mode changes the menu, the menu announces it, and the
 * button announces its own refreshed information.
 */
#include "AppLogic/Overlay/SideMenus/ButtonInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppLogic/Preferences/PreferenceEnums.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/Localization.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"

namespace Korvane::Testing {
namespace {

using namespace Overlay::SideMenus;
using Helpers::ToolModeInformation;
using Foundation::BoxedEnum;
using ModelCore::CommandType;
using ModelCore::OffsetToolMode;

class ButtonInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    // With raw keys the texts compare equal to their keys, whatever the translations say.
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::ShouldUseRawStringKey);
  }
};

// Returns the property names that source announces while act runs, in order and with repeats.
// Changes must be raised before act returns, since the list is handed back right after it.
std::vector<std::string> Announced(Foundation::BindableBase& source, const std::function<void()>& act) {
  std::vector<std::string> names;
  const auto heard = source.PropertyChanged.Subscribe([&](const std::string& name) { names.push_back(name); });
  act();
  return names;
}

TEST_F(ButtonInfoTest, TheTagIsThePlaceAndRightToLeftTurnsTheLayout) {
  // The tag's numeric value becomes the order, so a tag cast from 7 sorts at 7.
  ButtonInfo button(static_cast<CommandType>(7), LayoutBehaviorType::PermanentlyVisible);
  EXPECT_EQ(button.Order(), 7);
  EXPECT_EQ(button.Group(), MoreFlyoutGroup::Default);
  EXPECT_TRUE(button.IsEnabled());
  EXPECT_EQ(button.SelectionState(), Selection::None);
  EXPECT_EQ(button.ButtonLayout(), EnumButtonLayout::ButtonLeftTextRight);
  // One setter announces three names, because the layout and the alignment are derived from the
  // direction. The comparison also fixes their order.
  EXPECT_EQ(Announced(button, [&] { button.SetIsRightToLeft(true); }),
            (std::vector<std::string>{"IsRightToLeft", "ButtonLayout", "ButtonHorizontalAlignment"}));
  EXPECT_EQ(button.ButtonLayout(), EnumButtonLayout::ButtonRightTextLeft);
  EXPECT_EQ(button.ButtonHorizontalAlignment(), UI::Controls::PanelLayout::HorizontalAlignment::Right);
  EXPECT_TRUE(Announced(button, [&] { button.SetIsRightToLeft(true); }).empty()) << "the same value again";

  SeparatorInfo separator;
  EXPECT_EQ(separator.Order(), 0);
  EXPECT_EQ(separator.Group(), MoreFlyoutGroup::Add);
  EXPECT_EQ(separator.LayoutBehavior(), LayoutBehaviorType::Automatic);
}

// Each descriptor gets the most specific control; the confirm menus' own selector knows only theirs.
TEST_F(ButtonInfoTest, TheSelectorsChooseTheMostSpecificControl) {
  // Tag and layout behavior are the same for the button rows, so the descriptor's type alone
  // decides the template.
  const BoxedEnum tag = CommandType::CommandType_Undo;
  const auto a = LayoutBehaviorType::Automatic;
  struct Row {
    std::shared_ptr<IMenuItemInfo> item;
    ButtonInfoTemplate shown;
    ConfirmMenuButtonInfoTemplate inConfirmMenu;
  };
  using B = ButtonInfoTemplate;
  using C = ConfirmMenuButtonInfoTemplate;
  const std::vector<Row> rows = {
      {std::make_shared<ButtonInfoWithSecondaryFunction>(tag, a), B::ButtonWithSecondaryFunction, C::Default},
      {std::make_shared<ConfirmMenuNormalButtonInfo>(tag, a), B::ConfirmMenuNormal, C::NormalButton},
      {std::make_shared<ConfirmMenuButtonInfoWithToggleSwitch>(tag, a), B::ConfirmMenuButtonWithToggleSwitch, C::ToggleButton},
      {std::make_shared<ConfirmMenuButtonInfoWithToolMode>(tag, a), B::ConfirmMenuButtonWithModeSelection, C::ModeButton},
      {std::make_shared<ButtonInfoWithToggleSwitch>(tag, a), B::ButtonWithToggleSwitch, C::Default},
      {std::make_shared<ButtonInfoForMode>(tag, a), B::ModeButton, C::Default},
      {std::make_shared<ButtonInfo>(tag, a), B::NormalButton, C::Default},
      {std::make_shared<SeparatorInfo>(), B::Separator, C::Default},
      {nullptr, B::Default, C::Default},
  };
  // The index is printed on failure, as a row has no name of its own; the last row passes a null
  // item, which both selectors answer with Default.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(ButtonInfoDataTemplateSelector::SelectTemplate(rows[i].item.get()), rows[i].shown) << i;
    EXPECT_EQ(ConfirmMenuButtonInfoDataTemplateSelector::SelectTemplate(rows[i].item.get()), rows[i].inConfirmMenu) << i;
  }
}

TEST_F(ButtonInfoTest, ConfirmMenuModeTextsByTheModesEnumeration) {
  using S = ModelCore::SubtractKeepOriginalsStrategy;
  // An empty mode stands for no mode chosen; an empty text means the function returns nothing, not
  // an empty string.
  struct Row {
    std::optional<BoxedEnum> mode;
    std::optional<std::string> text, secondary;
  };
  // Offset, scale and measure modes put "Tools.General.type: " before the mode's text, while the
  // project result type gives its text bare. The subtract strategy is the one row with a second
  // text: the option's title comes first and the mode's short text goes to the secondary.
  const std::vector<Row> rows = {
      {OffsetToolMode::Loop, "Tools.General.type: Overlay.SketchingSubMenu.OffsetType.loop", std::nullopt},
      {ModelCore::ScaleToolMode::Uniform, "Tools.General.type: " + ToolModeInformation::GetText(ModelCore::ScaleToolMode::Uniform),
       std::nullopt},
      {ModelCore::MeasureMode::ThreePointAngle, "Tools.General.type: Overlay.MeasureTool.MeasureMode.threePointAngle",
       std::nullopt},
      {ModelCore::ProjectToolResultType::Sketches, ToolModeInformation::GetText(ModelCore::ProjectToolResultType::Sketches),
       std::nullopt},
      {S::KeepModified, "Tools.Subtract.keepOriginals", ToolModeInformation::GetModeInfo(S::KeepModified)->ShortText()},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    // An empty optional must not be dereferenced, hence the fallback name.
    const std::string name = row.mode ? row.mode->GetFullName() : "none";
    EXPECT_EQ(ConfirmMenuButtonInfoWithToolMode::GetToolModeText(row.mode), row.text) << name;
    EXPECT_EQ(ConfirmMenuButtonInfoWithToolMode::GetToolModeSecondaryText(row.mode), row.secondary) << name;
  }
  // A boxed value of an enumeration the function has no text for throws, unlike an empty mode,
  // which yields no text.
  const BoxedEnum sketchMode = Preferences::LineDrawingMode::Line;
  EXPECT_THROW(ConfirmMenuButtonInfoWithToolMode::GetToolModeText(sketchMode), std::out_of_range);
  // Caught by hand rather than with EXPECT_THROW so that the message can be searched; ADD_FAILURE
  // covers the case where nothing is thrown.
  try {
    ConfirmMenuButtonInfoWithToolMode::GetToolModeSecondaryText(sketchMode);
    ADD_FAILURE() << "no error";
  } catch (const std::out_of_range& error) {
    EXPECT_NE(std::string(error.what()).find("Unknown tool mode"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("toolMode"), std::string::npos);
  }

  ConfirmMenuButtonInfoWithToggleSwitch toggle(CommandType::CommandType_Undo, LayoutBehaviorType::Automatic);
  EXPECT_EQ(toggle.GetText(true), std::nullopt) << "no menu yet";
  toggle.ViewModel = std::make_shared<ConfirmMenuViewModel>();
  // The first text belongs to the on state, the second to off.
  toggle.ViewModel->SetSwitchText({"On text", "Off text"});
  EXPECT_EQ(toggle.GetText(true), "On text");
  EXPECT_EQ(toggle.GetText(false), "Off text");
}

TEST_F(ButtonInfoTest, MoreFlyoutGroupsAreTitledExceptTheDefault) {
  struct Row {
    MoreFlyoutGroup group;
    const char* label;
  };
  for (const Row& row : {Row{MoreFlyoutGroup::Add, "Menubar.add"}, Row{MoreFlyoutGroup::Default, ""},
                         Row{MoreFlyoutGroup::Tools, "Menubar.tools"}, Row{MoreFlyoutGroup::Transform, "Menubar.transform"},
                         Row{MoreFlyoutGroup::Constraints, "Menubar.Sketch.constraints.Win"}}) {
    ButtonInfoGroup group(row.group);
    EXPECT_EQ(group.GroupIdLabel(), row.label);
    // Follows from the group value itself: Default is also the group whose label is empty.
    EXPECT_EQ(group.IsNonDefaultGroup(), row.group != MoreFlyoutGroup::Default);
    EXPECT_TRUE(group.Items().empty());
  }
}

// A classic menu whose offset button chooses the offset mode.
class OffsetMenu : public SideMenuViewModel,
                   public ISideMenuWithSecondaryFunctionButtons {
public:
  // A boxed value of another enumeration unboxes to nothing and leaves the mode alone. The name
  // given to SetProperty is the one the button listens for.
  void TryToSetToolMode(const BoxedEnum& mode) override {
    if (auto offset = mode.As<OffsetToolMode>()) SetProperty(current, *offset, "CurrentOffsetMode");
  }
  OffsetToolMode current = OffsetToolMode::Single;
};

// The button shows its menu's current mode, refreshes when that property changes, offers every
// mode of the enumeration, and a mode's click sets it and then runs the button's click; a menu
// replaced is no longer heard.
TEST_F(ButtonInfoTest, ASecondaryFunctionButtonFollowsItsMenusMode) {
  ButtonInfoWithSecondaryFunction button(CommandType::CommandType_ToolOffsetEdgeAuto, LayoutBehaviorType::Automatic);
  // Without a menu there is no mode to describe: the information is null and the list of modes is
  // empty.
  EXPECT_EQ(button.GetToolModeInformation(), nullptr);
  EXPECT_TRUE(button.AllToolModesInformation().empty());
  auto menu = std::make_shared<OffsetMenu>();
  // Must equal the name the menu announces, or the button would miss the mode change.
  button.ModeEnumPropertyName = "CurrentOffsetMode";
  // The reference cast throws std::bad_cast if the button is ever given another kind of menu.
  button.CurrentModeGetter = [](const SideMenuViewModel& vm) -> BoxedEnum {
    return dynamic_cast<const OffsetMenu&>(vm).current;
  };
  button.ToolModeInformationGetter = [](const BoxedEnum& mode) { return ToolModeInformation::GetModeInfo(mode); };
  int clicks = 0;
  button.ClickCallback = [&] { ++clicks; };
  button.SetViewModel(menu);
  EXPECT_EQ(button.GetToolModeInformation()->Text(), "Overlay.SketchingSubMenu.OffsetType.single");

  // Modes come in enumeration order: Single at 0, Loop at 1.
  const auto modes = button.AllToolModesInformation();
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1]->GetToolModeInformation()->Text(), "Overlay.SketchingSubMenu.OffsetType.loop");
  // The click sets Loop on the menu, whose announcement makes the button announce its information
  // once; the button's own click callback then raises clicks to 1.
  EXPECT_EQ(Announced(button, [&] { modes[1]->ModeClickCallback(); }), (std::vector<std::string>{"ToolModeInformation"}));
  EXPECT_EQ(menu->current, OffsetToolMode::Loop);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.GetToolModeInformation()->Text(), "Overlay.SketchingSubMenu.OffsetType.loop");

  auto other = std::make_shared<OffsetMenu>();
  button.SetViewModel(other);
  // The old menu stands at Loop, so Single is a real change and the silence shows that the button
  // has let go of it. The new menu starts at Single, so Loop is a change there too.
  EXPECT_TRUE(Announced(button, [&] { menu->TryToSetToolMode(OffsetToolMode::Single); }).empty());
  EXPECT_EQ(Announced(button, [&] { other->TryToSetToolMode(OffsetToolMode::Loop); }),
            (std::vector<std::string>{"ToolModeInformation"}));

  // The offered modes outlive the button that made them: a click still sets the mode and clicks.
  auto owned = std::make_unique<ButtonInfoWithSecondaryFunction>(CommandType::CommandType_ToolOffsetEdgeAuto,
                                                                 LayoutBehaviorType::Automatic);
  // No property name is set on this button: setting a mode by click goes straight to the menu and
  // does not need the notification.
  owned->CurrentModeGetter = button.CurrentModeGetter;
  owned->ToolModeInformationGetter = button.ToolModeInformationGetter;
  owned->ClickCallback = [&] { ++clicks; };
  owned->SetViewModel(other);
  const auto kept = owned->AllToolModesInformation();
  // Destroys the button while its modes are still held, so the click below cannot rely on it. The
  // menu stands at Loop, which makes the switch to Single visible, and clicks goes from 1 to 2.
  owned.reset();
  kept[0]->ModeClickCallback();
  EXPECT_EQ(other->current, OffsetToolMode::Single);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace Korvane::Testing
