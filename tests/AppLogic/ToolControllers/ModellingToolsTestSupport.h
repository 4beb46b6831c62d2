/*
 * Supplies the fixture and helpers with which tests run modelling tools end to end, from a
 * selection to the menus and the bubble. SetUp ties the editor controller of the base fixture to
 * an overlay and a ToolHandler, with recorders in place of panels, dialogs and commands. A test
 * opens a design, then calls Begin and Select, which let pending work arrive before they return,
 * and reads the outcome through Main, Side, Classic, New and Hint. Calls made directly on Tools or
 * Selection need a Settle of their own.
 */
#pragma once
// The modelling tools' controllers over the stand-in's own editor controller: a design of the
// fixtures opened, the tool handler installed as the tools' delegate, and the design as its feed
// saw it last. Texts are their keys.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTToolsController.h"
#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"
#include "tests/ModelCore/ToolResultsTest.h"

namespace Korvane::ToolControllers::Testing {

using Korvane::Testing::DesignState;
using Korvane::Testing::Fixture;
using Korvane::Testing::PickAt;

// Vertex, edge and face keep their kind; whatever else was picked counts as the whole body. The
// index is passed on unchanged.
inline ModelCore::MTSelectedPart Part(const ModelCore::MTShapePick& pick) {
  using K = ModelCore::MTBodyPartKind;
  const K kind = pick.kind == TopAbs_VERTEX ? K::Vertex
                 : pick.kind == TopAbs_EDGE ? K::Edge
                 : pick.kind == TopAbs_FACE ? K::Face
                                            : K::Body;
  return {pick.body, kind, pick.index};
}
inline ModelCore::MTSelectedPart Body(const ModelCore::MTBodyId& id) { return {id, ModelCore::MTBodyPartKind::Body, 0}; }

// The floating panels shown, in order.
class RecordingPanels : public Layout::INonModalManager {
public:
  // The position is ignored. A panel shown twice is listed twice, and one Hide removes both
  // entries, while Shows keeps counting and never goes down.
  void Show(std::shared_ptr<Layout::INonModalViewModel> panel, std::optional<Platform::AppModel::Point>) override {
    Shown.push_back(panel);
    ++Shows;
  }
  void Hide(const std::shared_ptr<Layout::INonModalViewModel>& panel) override { std::erase(Shown, panel); }
  bool IsShown(const std::shared_ptr<Layout::INonModalViewModel>& panel) const override {
    return std::find(Shown.begin(), Shown.end(), panel) != Shown.end();
  }
  // Neither Show nor Hide raises this event, so a subscriber hears nothing from the recorder.
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&>& Changed() override {
    return _changed;
  }
  std::vector<std::shared_ptr<Layout::INonModalViewModel>> Shown;
  int Shows = 0;

private:
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&> _changed;
};

class ModellingToolsTest : public Korvane::Testing::ToolResultsTest {
protected:
  // The order matters: the base makes the controller, the raw keys and mock settings are in place
  // before the overlay is built, and the handler needs both controller and overlay. The counter
  // subscribes last, so changes during creation are not counted.
  void SetUp() override {
    ToolResultsTest::SetUp();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::ShouldUseRawStringKey);
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    overlay = Overlay::OverlayViewModel::Create(std::weak_ptr<Overlay::IOverlayEditorPage>(), nullptr,
                                                std::weak_ptr<Overlay::IPopOverManager>(), panels,
                                                dialogs, commandStore, nullptr);
    handler = ToolHandler::Create(controller, overlay, commandStore);
    _toolChanged = handler->ToolChanged.Subscribe([this] { ++toolChanges; });
  }
  // Undoes SetUp backwards. The subscription goes first, as its callback uses this fixture, and
  // the static settings are cleared so that they do not reach the next test.
  void TearDown() override {
    _toolChanged.Reset();
    handler.reset();
    overlay.reset();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    ToolResultsTest::TearDown();
  }

  // The bracket as a user's import opens it.
  void OpenBracket() {
    const auto folder = _home->Path() / "workspaces" / "bracket";
    controller->CreateProjectByImportingFile(folder, KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step",
                                             "bracket.step", ModelCore::ProjectMode::Stable);
    Settle();
    // Cleared only after Settle, so that undo reports from the import do not count as the tool's.
    undoRedo.clear();
  }

  // The cast gives null if the controller's tools are of another type, and callers use the result
  // unchecked.
  std::shared_ptr<ModelCore::MTToolsController> Tools() {
    return std::dynamic_pointer_cast<ModelCore::MTToolsController>(controller->ToolsController());
  }
  std::shared_ptr<ModelCore::MTSelection> Selection() {
    return std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor())->GetSelection();
  }
  // Begins the tool as the stand-in's commands do, and lets its begin and first state arrive.
  void Begin(const ModelCore::MTToolRequest& request) {
    Tools()->BeginTool(request, std::nullopt);
    Settle();
  }
  void Select(std::vector<ModelCore::MTSelectedPart> parts) {
    Selection()->Select(std::move(parts));
    Settle();
  }
  // Null when the main tool is of another type, which tests also use to see that a tool has ended.
  template <class T>
  std::shared_ptr<T> Main() const {
    return std::dynamic_pointer_cast<T>(handler->MainToolController());
  }
  template <class T>
  std::shared_ptr<T> Side() const {
    return std::dynamic_pointer_cast<T>(handler->SideToolController());
  }
  // Null for a tool without this menu, so only tests that expect one may use the result directly.
  static std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> Classic(const ToolControllerBase& tool) {
    return std::dynamic_pointer_cast<Overlay::SideMenus::ConfirmMenuViewModel>(tool.PrimarySideMenuViewModel());
  }
  static std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> New(const ToolControllerBase& tool) {
    return std::dynamic_pointer_cast<Overlay::NewSideMenu::ConfirmSideMenuViewModel>(tool.PrimaryNewSideMenuContent());
  }
  // The bubble's lines, or "none".
  static std::string Hint(const Overlay::IOverlayUIProvider& tool) {
    const auto bubble = tool.InstructionBubble();
    if (!bubble) return "none";
    // A bubble without a description ends in a dash, so it cannot be mistaken for a missing
    // bubble.
    return bubble->Title() + ": " + bubble->Description().value_or("-");
  }

  // The recorders are made with the fixture itself, because SetUp hands them to the overlay.
  std::shared_ptr<RecordingCommandStore> commandStore = std::make_shared<RecordingCommandStore>();
  std::shared_ptr<RecordingPanels> panels = std::make_shared<RecordingPanels>();
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::shared_ptr<Overlay::OverlayViewModel> overlay;
  std::shared_ptr<ToolHandler> handler;
  int toolChanges = 0;

private:
  Subscription _toolChanged;
};

}  // namespace Korvane::ToolControllers::Testing
