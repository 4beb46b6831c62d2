/*
 * Provides the doubles and the fixture for testing tool controllers without a real editor page.
 * The fixture joins a fake editor, a recording command store and recording dialogs into an
 * overlay, and builds a real ToolHandler over them. Tools made by its Tool method write their
 * begin and end into the fixture's log, so a test can check the order in which the handler
 * switches them. Pick chooses a mode in a flyout through its groups, and reports a failure if the
 * mode is not offered.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/MTModelEditor.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/RecordingDialogs.h"

namespace Korvane::ToolControllers::Testing {

// The commands' shortcuts and blocks as the test sets them; performed commands are written down.
class RecordingCommandStore : public ModelCore::IMTCommandStore {
public:
  void PerformActionOfCommand(ModelCore::CommandType command) override { Performed.push_back(static_cast<int>(command)); }
  // The context is dropped, so both overloads leave the same entry and a test cannot tell from
  // Performed which one was called.
  void PerformActionOfCommand(ModelCore::CommandType command, const ModelCore::MTCommandContext&) override {
    Performed.push_back(static_cast<int>(command));
  }
  bool IsCommandBlocked(ModelCore::CommandType command) const override { return Blocked.contains(command); }
  // A command without an entry has an empty shortcut. Looking it up with find also keeps the map
  // unchanged.
  std::string GetShortcutForCommand(ModelCore::CommandType command) const override {
    auto found = Shortcuts.find(command);
    return found == Shortcuts.end() ? std::string() : found->second;
  }
  // The setting is ignored and the getter keeps answering true, so code that switches hotkeys off
  // sees no effect here.
  void SetShouldSingleKeysTriggerHotkeys(bool) override {}
  bool GetShouldSingleKeysTriggerHotkeys() const override { return true; }

  std::vector<int> Performed;
  std::set<ModelCore::CommandType> Blocked;
  std::map<ModelCore::CommandType, std::string> Shortcuts;
};

using Korvane::Testing::RecordingDialogs;

// A controller of any kind and modality that writes its begin and end into a shared log.
class LoggingTool : public ToolControllerBase {
public:
  // The name and the log come first because tests vary them most; the rest defaults to a modal
  // Measure tool without a command store. No native tool is passed to the base, only null.
  LoggingTool(std::string name, std::vector<std::string>& log, std::weak_ptr<ToolControllers::ToolHandler> handler,
              ToolControllers::ToolType type = ToolType::Measure, ModelCore::ToolModality modality = ModelCore::ToolModality::Modal,
              std::shared_ptr<ModelCore::IMTCommandStore> commandStore = nullptr)
      : ToolControllerBase(std::move(commandStore), std::move(handler), type, nullptr, modality),
        _name(std::move(name)),
        _log(log) {}

  using ToolControllerBase::AddToolHint;
  using ToolControllerBase::OnToolStateChanged;
  using ToolControllerBase::OnUIConfigurationChanged;
  using ToolControllerBase::SetPrimarySideMenuViewModel;

protected:
  // A tool named "extrude" writes "extrude begin" here and "extrude end" below. Several tools can
  // share one log, which then shows their order.
  void OnBeginTool() override { _log.push_back(_name + " begin"); }
  void OnEndTool() override { _log.push_back(_name + " end"); }

private:
  std::string _name;
  // A reference, so the vector must outlive the tool, which still writes to it when it ends.
  std::vector<std::string>& _log;
};

// The default tool of the component, writing down what it is asked to delete.
class FakeDefaultTool : public ModelCore::IMTDefaultToolController {
public:
  // The callback is never called, so code under test must not wait for an answer.
  void GetSelectableItemTypes(std::function<void(ModelCore::SelectableItemTypeFlags)>) override {}
  void FinishEditing() override {}
  void SwitchPenTo(std::optional<ModelCore::SketchPen>) override {}
  void StopSketching() override {}
  void CancelSketchingIfInProgress() override {}
  void DeleteSelectedConstraints() override {}
  // The one call that is written down; the other actions of this tool do nothing.
  void DeleteSelectedEntities() override { Calls.push_back("DeleteSelectedEntities"); }
  void UpdateWithEmptySelection(bool) override {}
  ModelCore::ConstraintTypeFlags CurrentConstraints() const override { return {}; }
  ModelCore::SketchPlaneActionTypeFlags CurrentActions() const override { return {}; }
  // Belongs to the test and is only referred to here, so it must live at least as long as this
  // tool.
  std::vector<std::string>& Calls;
  explicit FakeDefaultTool(std::vector<std::string>& calls) : Calls(calls) {}
};

// A tool handler over the stand-in's model editor and a fake tools controller, with fresh
// preferences.
class ToolHandlerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The preferences are shared through a static setter. A new mock for each test keeps the
    // values one test stores from reaching the next.
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    // The model editor gets its tools controller before the handler is created over the same
    // editor.
    editor->ModelEditor->SetToolsController(editor->Tools);
    // The page, the popover manager and the panel manager are empty weak pointers, so only dialogs
    // and commands can be observed through this overlay.
    overlay = Overlay::OverlayViewModel::Create(std::weak_ptr<Overlay::IOverlayEditorPage>(), nullptr, std::weak_ptr<Overlay::IPopOverManager>(),
                                                          std::weak_ptr<Layout::INonModalManager>(),
                                                          dialogs, commandStore,
                                                          nullptr);
    // Comes last because the handler takes the finished overlay. A derived fixture has to call
    // this SetUp before it makes tools.
    handler = ToolHandler::Create(editor, overlay, commandStore);
  }

  // The tool holds the handler only weakly, so installing it there makes no ownership cycle.
  std::shared_ptr<LoggingTool> Tool(const std::string& name, ToolType type = ToolType::Measure,
                                    ModelCore::ToolModality modality = ModelCore::ToolModality::Modal) {
    return std::make_shared<LoggingTool>(name, log, handler, type, modality, commandStore);
  }

  // Declared before the handler, and members are destroyed in reverse order, so the log is still
  // there while the handler and the tools it holds go away.
  std::vector<std::string> log;
  std::shared_ptr<Korvane::Testing::FakeEditorController> editor = std::make_shared<Korvane::Testing::FakeEditorController>();
  std::shared_ptr<RecordingCommandStore> commandStore = std::make_shared<RecordingCommandStore>();
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::shared_ptr<Overlay::OverlayViewModel> overlay;
  std::shared_ptr<ToolHandler> handler;
};

// Picks the mode in the group of the flyout that lists it, as the flyout's list does.
inline void Pick(Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel& flyout, Foundation::BoxedEnum value) {
  // Groups are searched in order and the first mode equal to the boxed value is set through its
  // own group. The return ends the search, so one choice is made even if a mode were listed twice.
  for (const auto& group : flyout.ModeGroups())
    for (const auto& mode : group->SelectableModes())
      if (mode->Mode() == value) return group->SetCurrentMode(mode);
  // Reached only when no group lists the value. The failure does not stop the test, and the
  // message names the value that was missing.
  ADD_FAILURE() << "the flyout does not list " << value.GetFullName();
}

}  // namespace Korvane::ToolControllers::Testing
