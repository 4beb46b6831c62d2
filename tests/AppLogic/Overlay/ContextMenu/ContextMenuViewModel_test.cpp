/*
 * Checks that a context menu view model turns a request of blocks and items into texts, toggles,
 * shortcuts and icons, and that executing an item's command reaches the store and analytics. The
 * fake store supplies the lookups and keeps the performed commands with their contexts. The click
 * position and picked part given to the menu travel through the item's command into that context.
 */
#include <gtest/gtest.h>

#include <map>

#include "AppLogic/Overlay/ContextMenu/ContextMenuViewModel.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Overlay::ContextMenu {
namespace {

using ModelCore::CommandType;
using ModelCore::IconStyle;

class FakeCommandStore : public ModelCore::IMTCommandStore {
public:
  void PerformActionOfCommand(CommandType command, const ModelCore::MTCommandContext& context) override {
    performed.emplace_back(command, context);
  }
  void SetShouldSingleKeysTriggerHotkeys(bool enabled) override { hotkeys = enabled; }
  bool GetShouldSingleKeysTriggerHotkeys() const override { return hotkeys; }
  std::string GetEnumNameOfCommandType(CommandType command) const override {
    return command == CommandType::CommandType_ToolExtrude ? "CommandType_ToolExtrude" : "other";
  }
  // Answers without regard to the hotkeys flag, so an empty shortcut for extrude while hotkeys are
  // off has to come from the view model.
  std::string GetShortcutForCommand(CommandType command) const override {
    return command == CommandType::CommandType_ToolExtrude ? "E" : "";
  }
  std::optional<ModelCore::MTTintedIcon> GetIconOfCommandType(CommandType command) const override {
    // Uses find because the method is const and a missing icon must come back as nullopt; the
    // map's operator[] would insert an entry.
    auto found = icons.find(command);
    return found == icons.end() ? std::nullopt : std::optional(found->second);
  }

  bool hotkeys = true;
  std::map<CommandType, ModelCore::MTTintedIcon> icons;
  std::vector<std::pair<CommandType, ModelCore::MTCommandContext>> performed;
};

class ContextMenuViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  std::shared_ptr<FakeCommandStore> store = std::make_shared<FakeCommandStore>();
};

TEST_F(ContextMenuViewModelTest, BlocksAndItemsFollowTheRequestWithIconsAndShortcutsFromTheStore) {
  const CommandType extrude = CommandType::CommandType_ToolExtrude, undo = CommandType::CommandType_Undo,
                    section = CommandType::CommandType_ToggleSectionView, redo = CommandType::CommandType_Redo;
  // Covers the four icon cases: extrude has a drawable style, undo has style None, redo has no
  // style, and section gets no entry at all.
  store->icons[extrude] = {"command_ToolExtrude", IconStyle::BaseAndAccent, std::nullopt, ""};
  store->icons[undo] = {"command_Undo", IconStyle::None, std::nullopt, ""};
  store->icons[redo] = {"command_Redo", std::nullopt, std::nullopt, ""};
  const ContextMenuViewModel menu(store, {{{{extrude, false, "Extrude"}, {section, true, "Section view"}}}, {}, {{{undo, false, "Undo"}, {redo, false, "Redo"}}}},
                                  std::nullopt, std::nullopt);
  // The empty middle block is kept, so block positions match the request: 3 blocks, with undo and
  // redo at index 2.
  ASSERT_EQ(menu.Blocks().size(), 3u);
  EXPECT_TRUE(menu.Blocks()[1].Items().empty());
  const auto& first = menu.Blocks()[0].Items();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].Text(), "Extrude");
  EXPECT_EQ(first[0].Shortcut(), "E");
  EXPECT_FALSE(first[0].IsToggleOn());
  ASSERT_TRUE(first[0].ImageConfiguration());
  EXPECT_EQ(*first[0].ImageConfiguration(),
            Foundation::ThemedImageConfiguration("command_ToolExtrude", Foundation::EnumImageType::AccentBase));
  EXPECT_TRUE(first[1].IsToggleOn());
  EXPECT_FALSE(first[1].ImageConfiguration()) << "no icon";
  // An icon of style None, or of none given, draws nothing.
  for (const auto& item : menu.Blocks()[2].Items()) EXPECT_FALSE(item.ImageConfiguration()) << item.Text();

  // A second menu is built after the switch, so the check does not depend on when the view model
  // reads the setting.
  store->hotkeys = false;
  const ContextMenuViewModel searching(store, {{{{extrude, false, "Extrude"}}}}, std::nullopt, std::nullopt);
  EXPECT_EQ(searching.Blocks()[0].Items()[0].Shortcut(), "");
  EXPECT_TRUE(ContextMenuViewModel(store, {}, std::nullopt, std::nullopt).Blocks().empty());
}

TEST_F(ContextMenuViewModelTest, AChosenItemIsPerformedAtTheRequestsPlaceAndRecorded) {
  const ModelCore::MTBodyPartID part{3, 9};
  const ContextMenuViewModel menu(store, {{{{CommandType::CommandType_ToolExtrude, false, "Extrude"}}}},
                                  Platform::AppModel::Point{40, 50}, part);
  const auto& command = menu.Blocks()[0].Items()[0].Command();
  ASSERT_TRUE(command->CanExecute());
  command->Execute();
  ASSERT_EQ(store->performed.size(), 1u);
  const auto& [type, context] = store->performed[0];
  EXPECT_EQ(type, CommandType::CommandType_ToolExtrude);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(context.ClickPos, (Platform::AppModel::Point{40, 50}));
  EXPECT_EQ(context.PickedPart, part);
  EXPECT_EQ(context.OpenFrom, ModelCore::CommandOpenFrom::ContextMenu);
  EXPECT_EQ(OnlyEvent().Name(), "context_menu_command_executed");
  // The recorded name is the store's enum name, not the caption "Extrude" shown to the user.
  EXPECT_EQ(Analytics::Testing::TextOf(OnlyEvent(), "command_name"), "CommandType_ToolExtrude");

  // An item without a store does nothing.
  ContextMenuCommand(nullptr, CommandType::CommandType_Undo, std::nullopt, std::nullopt).Execute();
  // Still the one event from the first command: without a store, Execute neither crashes nor
  // records anything.
  EXPECT_EQ(tool->events.size(), 1u);
}

}  // namespace
}  // namespace Korvane::Overlay::ContextMenu
