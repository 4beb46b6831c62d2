/*
 * Stands in for the native side that the item rows and sidebars talk to, with no real design
 * behind it. A test fills a design with items, the model editor answers questions by filtering
 * that list, and the tools and command store write down what they were asked to do. Items are
 * shared objects that tests edit in place, so a holder sees the new values without being told.
 * Many callbacks run before the call returns; some classes can hold them instead, and then the
 * test runs them itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Analytics/Event.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTItem.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTToolControllers.h"
#include "TestSupport/FakeEditorController.h"

namespace Korvane::Overlay::Items::Testing {

// "name key=value ..." of an event's plain values, in stored order.
inline std::string Describe(const Analytics::Event& e) {
  // Properties follow the name in the event's own order, so an expected string depends on that
  // order as well as on the values.
  std::string text = e.Name();
  for (const auto& [key, value] : e.Properties())
    std::visit([&](const auto& v) {
      using V = std::decay_t<decltype(v)>;
      // bool is itself an arithmetic type and has to be tested before the numbers, or true would
      // read "1". Floating values get six decimals, as in "opacity=75.000000". A value of another
      // type is left out of the text.
      if constexpr (std::is_same_v<V, std::string>) text += " " + key + "=" + v;
      else if constexpr (std::is_same_v<V, bool>) text += " " + key + "=" + (v ? "true" : "false");
      else if constexpr (std::is_arithmetic_v<V>) text += " " + key + "=" + std::to_string(v);
    }, value);
  return text;
}

// One item of a design as the component hands it out; the test edits its fields.
class FakeItem : public ModelCore::IMTItem,
                 public ModelCore::IMTFolderItem,
                 public ModelCore::IMTImageItem,
                 public ModelCore::IMTBodyItem {
public:
  // In the initializers the name outside the parentheses is the field and the one inside is the
  // parameter. Items that are not folders leave folderID at 0.
  FakeItem(ModelCore::MTItemType type, std::string name, std::uint64_t parent, std::uint32_t index,
           std::uint64_t folderID = 0)
      : type(type), name(std::move(name)), parent(parent), index(index), folderID(folderID) {}

  // The getters read the public fields at the time of the call, so an edit by the test shows at
  // once to whoever holds the item.
  ModelCore::MTItemType Type() const override { return type; }
  std::string Name() const override { return name; }
  bool IsHidden() const override { return hidden; }
  ModelCore::ItemSelectionType SelectionType() const override { return selection; }
  bool HasFaults() const override { return faults; }
  std::uint64_t ParentFolderID() const override { return parent; }
  std::uint32_t IndexInParent() const override { return index; }
  std::uint64_t FolderID() const override { return folderID; }
  float Alpha() const override { return alpha; }
  bool IsMesh() const override { return mesh; }
  std::uint64_t Revision() const override { return revision; }

  ModelCore::MTItemType type;
  std::string name;
  // Parent folder and index together give the item's place, and the opacity call names an item by
  // this pair rather than by an id.
  std::uint64_t parent;
  std::uint32_t index;
  std::uint64_t folderID;
  bool hidden = false;
  bool faults = false;
  bool mesh = false;
  // A fraction of one: 0.7 is shown as 70 on a row.
  float alpha = 1;
  ModelCore::ItemSelectionType selection = ModelCore::ItemSelectionType::None;
  std::uint64_t revision = 0;  // none kept: a refresh compares everything
};

// Makes a solid body; for a mesh the test sets the mesh field afterwards.
inline std::shared_ptr<FakeItem> Body(std::string name, std::uint64_t parent, std::uint32_t index) {
  return std::make_shared<FakeItem>(ModelCore::MTItemType::Body, std::move(name), parent, index);
}
// The parent comes before the folder's own id: Folder("inner", 1, 0, 2) is folder 2, lying at
// index 0 of folder 1.
inline std::shared_ptr<FakeItem> Folder(std::string name, std::uint64_t parent, std::uint32_t index, std::uint64_t id) {
  return std::make_shared<FakeItem>(ModelCore::MTItemType::Folder, std::move(name), parent, index, id);
}

// A design's items in the component's order (a folder before what it holds); the active folder is
// 0. Answers at once (unless held) and counts the questions.
class ItemsModelEditor : public ModelCore::MTModelEditor {
public:
  // Answers keep this order and nothing here sorts or checks it, so the test must list a folder
  // ahead of its contents itself.
  std::vector<std::shared_ptr<FakeItem>> items;
  int activeFolderQueries = 0;
  // Gains an entry along with activeFolderQueries. Questions about a named folder go to calls
  // instead.
  std::vector<ModelCore::MTItemFilter> filtersAsked;
  std::vector<std::string> calls;
  // Holds back the active folder's answers alone; GetFolderData and SelectedItems still answer at
  // once.
  bool holdAnswers = false;

  // Compares one item's own type. A folder matches only All here, because under the other filters
  // its contents decide. Bodies takes meshes as well as solids.
  static bool Matches(const FakeItem& item, ModelCore::ItemTypeFilter filter) {
    using ModelCore::ItemTypeFilter;
    using ModelCore::MTItemType;
    switch (filter) {
      case ItemTypeFilter::All: return true;
      case ItemTypeFilter::Bodies: return item.type == MTItemType::Body;
      case ItemTypeFilter::ConstructionGeometries: return item.type == MTItemType::ConstructionGeometry;
      case ItemTypeFilter::Images: return item.type == MTItemType::Image;
      case ItemTypeFilter::Sketches: return item.type == MTItemType::SketchPlane;
    }
    // Reached only by a filter value outside the enumerators, which matches nothing.
    return false;
  }
  // Looks through subfolders at any depth: folder 1 holding folder 2 holding a sketch matches
  // Sketches, while a folder without a match below it does not. Folders need ids of their own and
  // no loops, since a folder that is its own parent, such as one left at id 0 in the root, can
  // make this recurse without end.
  bool HoldsMatch(std::uint64_t folderID, ModelCore::ItemTypeFilter filter) const {
    for (const auto& item : items)
      if (item->parent == folderID &&
          (item->type == ModelCore::MTItemType::Folder ? HoldsMatch(item->folderID, filter) : Matches(*item, filter)))
        return true;
    return false;
  }
  std::shared_ptr<ModelCore::MTItems> Filtered(std::uint64_t folderID, ModelCore::MTItemFilter filter, bool recursive) const {
    auto result = std::make_shared<ModelCore::MTItems>();
    for (const auto& item : items) {
      // Without recursion only direct children pass. With it the parent is not compared, which for
      // folder 0 means the whole design.
      if (!recursive && item->parent != folderID) continue;
      // Under All even an empty folder stays; under a type filter it stays only when something
      // below it matches.
      const bool keep = item->type == ModelCore::MTItemType::Folder
                            ? filter.typeFilter == ModelCore::ItemTypeFilter::All || HoldsMatch(item->folderID, filter.typeFilter)
                            : Matches(*item, filter.typeFilter);
      if (keep) result->push_back(item);
    }
    return result;
  }

  void GetActiveFolderData(ModelCore::MTItemFilter filter, bool, bool recursive, FolderDataCallback callback) override {
    // Counted before the hold is looked at, so a question still waiting for its answer is
    // included.
    ++activeFolderQueries;
    filtersAsked.push_back(filter);
    if (holdAnswers) {
      // The filter is kept from the time of asking, but the items are gathered when the held
      // answer runs. Changes made to the design in between therefore show up in the answer.
      held.push_back([this, filter, recursive, callback] { callback(0, "", 0, "", Filtered(0, filter, recursive)); });
      return;
    }
    callback(0, "", 0, "", Filtered(0, filter, recursive));
  }
  void GetFolderData(std::uint64_t folderID, ModelCore::MTItemFilter filter, bool, bool recursive,
                     FolderDataCallback callback) override {
    calls.push_back("GetFolderData " + std::to_string(folderID));
    callback(folderID, "", 0, "", Filtered(folderID, filter, recursive));
  }
  void SelectItems(ModelCore::MTItems selected, ModelCore::MTItemFilter, bool, bool) override {
    // Records names only and leaves the items' selection as it was; a test that wants the
    // selection to take effect sets the field itself.
    std::string call = "SelectItems";
    for (const auto& item : selected) call += " " + item->Name();
    calls.push_back(call);
  }
  void SelectedItems(std::function<void(ModelCore::MTItems)> callback) override {
    ModelCore::MTItems selected;
    for (const auto& item : items)
      if (item->selection == ModelCore::ItemSelectionType::Selected) selected.push_back(item);
    callback(selected);
  }

  // Running an answer does not take it off this list, so the test clears it before a second round.
  std::vector<std::function<void()>> held;
};

// Records every call with its native arguments; answers its callbacks at once.
class RecordingGroupsTool : public ModelCore::IMTGroupsToolController {
public:
  std::vector<std::string> calls;
  // The id a new folder is answered with; a folder added through onCreateFolder should carry the
  // same one.
  std::uint64_t newFolderID = 99;
  // Passed to the visibility callback whatever the item's own state is.
  bool hidesSketch = false;
  // Runs before a new folder's id is answered: the test puts the folder into the design.
  std::function<void()> onCreateFolder;

  // Joins with commas and no spaces, so two items give "a,b" and an empty list gives "".
  static std::string Names(const ModelCore::MTItems& items) {
    std::string names;
    for (const auto& item : items) names += (names.empty() ? "" : ",") + item->Name();
    return names;
  }
  void ToggleVisibilityOnItem(std::shared_ptr<ModelCore::IMTItem> item, std::function<void(bool)> callback) override {
    // The item's hidden field is not flipped, so the design looks the same after the call.
    calls.push_back("ToggleVisibilityOnItem " + item->Name());
    callback(hidesSketch);
  }
  void SetNameOfItem(std::shared_ptr<ModelCore::IMTItem> item, std::string name) override {
    calls.push_back("SetNameOfItem " + item->Name() + " '" + name + "'");
  }
  void SetAlphaTo(std::uint64_t parent, std::uint32_t index, float alpha, bool isFinal) override {
    // Adding a half before the cast rounds to the nearest percent: 0.8 gives 80 even if the float
    // product falls just below it, where plain truncation would give 79.
    calls.push_back("SetAlphaTo " + std::to_string(parent) + " " + std::to_string(index) + " " +
                    std::to_string(static_cast<int>(alpha * 100 + 0.5f)) + (isFinal ? " final" : ""));
  }
  void CreateFolderFromItems(ModelCore::MTItems items, std::uint64_t target, std::uint32_t index, bool select,
                             ModelCore::MTItemFilter, std::function<void(std::uint64_t)> callback) override {
    calls.push_back("CreateFolderFromItems [" + Names(items) + "] " + std::to_string(target) + " " +
                    std::to_string(index) + (select ? " select" : ""));
    // The hook runs before the id is answered, so a caller that looks the new folder up in its
    // callback finds it in the design.
    if (onCreateFolder) onCreateFolder();
    if (callback) callback(newFolderID);
  }
  void MoveItems(ModelCore::MTItems items, std::uint64_t target, std::function<void()> callback) override {
    calls.push_back("MoveItems [" + Names(items) + "] " + std::to_string(target));
    // A held callback is stored as given, without the check for an empty one that the immediate
    // path makes.
    if (holdMoves) heldMoves.push_back(std::move(callback));
    else if (callback) callback();
  }
  // Moves answer when the test says.
  bool holdMoves = false;
  std::vector<std::function<void()>> heldMoves;
  void MoveItemsBeforeIndex(ModelCore::MTItems items, std::uint64_t target, std::uint32_t index,
                            std::function<void()> callback) override {
    calls.push_back("MoveItemsBeforeIndex [" + Names(items) + "] " + std::to_string(target) + " " + std::to_string(index));
    if (callback) callback();
  }
  void DeleteItem(std::shared_ptr<ModelCore::IMTItem> item) override { calls.push_back("DeleteItem " + item->Name()); }
  void IsolateSelection(std::function<void(ModelCore::MTIsolationInfo)> callback) override {
    calls.push_back("IsolateSelection");
    // The same fixed answer each time, independent of what is selected in the design.
    callback({1, 0, 0, 0, 0, 1});
  }
  void ExitIsolation() override { calls.push_back("ExitIsolation"); }
};

// A main tool's native controller that answers its selectable types when the test says.
class FakeNativeTool : public ModelCore::IMTToolController {
public:
  void GetSelectableItemTypes(std::function<void(ModelCore::SelectableItemTypeFlags)> callback) override {
    pending.push_back(std::move(callback));
  }
  void Answer(ModelCore::SelectableItemTypeFlags flags) {
    // The list is emptied before the callbacks run. One that asks again while being answered lands
    // in the fresh list and waits for the next Answer, and the loop does not run over a vector
    // that is growing.
    auto answers = std::exchange(pending, {});
    for (auto& answer : answers) answer(flags);
  }
  std::vector<std::function<void(ModelCore::SelectableItemTypeFlags)>> pending;
};

// The tool handler as the model tree uses it.
class FakeItemsToolHandler : public IOverlayToolHandler {
public:
  // The same object is handed out each time, so its calls collect over all uses; groupsToolsMade
  // tells how often a tool was requested.
  std::shared_ptr<RecordingGroupsTool> groupsTool = std::make_shared<RecordingGroupsTool>();
  // Null until a test sets it, which stands for no main tool being active.
  std::shared_ptr<ModelCore::IMTToolController> mainTool;
  ItemsOperations operations = ItemsOperations::All;
  int groupsToolsMade = 0;

  std::shared_ptr<ModelCore::IMTGroupsToolController> MakeGroupsTool() override {
    ++groupsToolsMade;
    return groupsTool;
  }
  ItemsOperations EnabledItemsOperations() const override { return operations; }
  std::shared_ptr<ModelCore::IMTToolController> MainNativeToolController() const override { return mainTool; }

  Overlay::MainToolKind MainToolKind() const override { return {}; }
  bool HasSideTool() const override { return false; }
  // Reports success for any command and changes nothing, so a caller goes on as if the tool had
  // switched.
  bool ChangeToToolWithCommand(ModelCore::CommandType, std::optional<ModelCore::MTCommandContext>) override { return true; }
  void FinishCurrentTool(ModelCore::ToolModality) override {}
  void ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom> openFrom) override { drawingToolsBegun.push_back(openFrom); }
  std::vector<std::optional<ModelCore::CommandOpenFrom>> drawingToolsBegun;
  std::optional<bool> AllowsOrientationCube() const override { return std::nullopt; }
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return nullptr; }
  std::shared_ptr<SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override { return nullptr; }
  std::shared_ptr<SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override { return nullptr; }
  std::optional<OverlayUIConfiguration> UIConfiguration() const override { return std::nullopt; }
  std::shared_ptr<InfoBubble::InstructionBubbleData> InstructionBubble() const override { return nullptr; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const override { return nullptr; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const override { return nullptr; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const override { return nullptr; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override { return nullptr; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const override { return nullptr; }
};

// Answers CanPerform from a set and writes performed commands down.
class ItemsCommandStore : public ModelCore::IMTCommandStore {
public:
  // Empty by default, so CanPerform answers no until a test adds a command.
  std::vector<ModelCore::CommandType> allowed;
  std::vector<ModelCore::CommandType> performed;
  bool holdAnswers = false;
  std::vector<std::function<void()>> held;
  void CanPerform(ModelCore::CommandType command, ModelCore::CommandStoreCanPerformDelegate answer) override {
    // Decided at the time of asking: a held answer keeps its value even if allowed changes before
    // it runs, unlike the model editor's held answers.
    const bool can = std::find(allowed.begin(), allowed.end(), command) != allowed.end();
    if (holdAnswers) held.push_back([answer, can] { answer(can); });
    else answer(can);
  }
  // Written down without consulting allowed, so a command performed despite a refusal is visible
  // to the test.
  void PerformActionOfCommand(ModelCore::CommandType command) override { performed.push_back(command); }
  bool IsCommandBlocked(ModelCore::CommandType) const override { return false; }
  std::string GetShortcutForCommand(ModelCore::CommandType) const override { return {}; }
  void SetShouldSingleKeysTriggerHotkeys(bool) override {}
  bool GetShouldSingleKeysTriggerHotkeys() const override { return true; }
};

// The editor controller with the items' model editor in place of the stand-in's.
class ItemsEditorController : public Korvane::Testing::FakeEditorController {
public:
  // Kept by its concrete type so tests can fill the design and read the counters, while callers
  // get the same object through the interface.
  std::shared_ptr<ItemsModelEditor> Items = std::make_shared<ItemsModelEditor>();
  std::shared_ptr<ModelCore::IMTModelEditor> GetModelEditor() override { return Items; }
};

}  // namespace Korvane::Overlay::Items::Testing
