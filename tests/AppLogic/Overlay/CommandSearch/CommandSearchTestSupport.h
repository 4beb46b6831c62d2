#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "ModelCore/IMTCommandStore.h"

namespace Korvane::Overlay::CommandSearch::Testing {

// A store that answers when the test says so, in any order, and keeps what it was asked.
class QueuedCommandStore : public ModelCore::IMTCommandStore {
public:
  void UpdateResultsForSearchTerm(const std::string& term) override { terms.push_back(term); }
  void GetResults(ModelCore::CommandStoreResultsQueriedDelegate callback) override {
    // The term is copied at the time of the request, or is empty if none was given yet. Asking
    // after "a" and again after "ab" leaves two entries, each with its own term.
    pending.emplace_back(terms.empty() ? std::string() : terms.back(), std::move(callback));
  }
  void PerformActionOfCommand(ModelCore::CommandType command, const ModelCore::MTCommandContext& context) override {
    performed.emplace_back(command, context);
  }
  void SetShouldSingleKeysTriggerHotkeys(bool enabled) override {
    hotkeys = enabled;
    // Counts calls, even those that set the value already held, so a test can tell a repeated
    // setting from none.
    ++hotkeySettings;
  }
  bool GetShouldSingleKeysTriggerHotkeys() const override { return hotkeys; }
  bool GetHasSeenHotkeysAvailableFromCommandSearch() const override { return seenHint; }
  void SetHasSeenHotkeysAvailableFromCommandSearch(bool seen) override { seenHint = seen; }
  std::string GetEnumNameOfCommandType(ModelCore::CommandType command) const override {
    return "Command" + std::to_string(static_cast<int>(command));
  }

  // Answers the request made at `index` (0: the oldest still pending) with `results`.
  void Answer(std::size_t index, std::vector<ModelCore::MTCommandSearchResult> results) {
    // The callback is moved out and its entry erased before the call, because it may ask for
    // results again and so change `pending` while it runs. Later entries shift down: after
    // answering 1 of three, the former 2 is at 1. An index with nothing pending throws
    // std::out_of_range.
    auto callback = std::move(pending.at(index).second);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
    callback(std::move(results));
  }

  std::vector<std::string> terms;
  std::vector<std::pair<std::string, ModelCore::CommandStoreResultsQueriedDelegate>> pending;
  std::vector<std::pair<ModelCore::CommandType, ModelCore::MTCommandContext>> performed;
  bool hotkeys = false;
  int hotkeySettings = 0;
  bool seenHint = false;
};

class FakeOverlayEditorPage : public IOverlayEditorPage {
public:
  ModelCore::EditorType ActiveEditor() const override { return activeEditor; }
  std::shared_ptr<InfoBubble::InfoBubbleViewModel> InfoBubbleVM() const override { return nullptr; }
  std::shared_ptr<ModelCore::IMTEditorSettings> EditorSettings() const override { return nullptr; }
  std::shared_ptr<SideMenus::SideMenuViewModel> OnboardingSideMenuVM() const override { return nullptr; }
  bool IsZebraTurnedOn() const override { return false; }
  bool IsZebraDirectionHorizontal() const override { return false; }
  void SetUIAvailabilityForAreaSelection(bool) override {}
  void CloseCurrentPopover() override {}
  // Returns a reference to the member, so a store assigned later is seen through it too.
  const std::shared_ptr<ModelCore::IMTCommandStore>& CommandStore() const override { return store; }
  bool IsImportEnabled() const override { return importEnabled; }
  bool IsExportEnabled() const override { return exportEnabled; }

  ModelCore::EditorType activeEditor = ModelCore::EditorType::Model;
  std::shared_ptr<ModelCore::IMTCommandStore> store;
  bool importEnabled = true;
  bool exportEnabled = true;
};

// A result as the store makes one.
inline ModelCore::MTCommandSearchResult Result(ModelCore::CommandType type, std::string name,
                                               ModelCore::CommandSearchResultSubtype how =
                                                   ModelCore::CommandSearchResultSubtype::FoundByName,
                                               bool enabled = true, std::vector<std::int32_t> indices = {}) {
  ModelCore::MTCommandSearchResult r;
  r.Type = type;
  r.Name = std::move(name);
  r.TypeInfo.SubType = how;
  r.IsEnabled = enabled;
  // Only a disabled result carries a message, and the row tests rely on that when they compare its
  // presence with the enabled flag.
  if (!enabled) r.DisabledMessage = "Not now";
  // Without indices the match info stays unset, so a result made here never holds an empty index
  // list.
  if (!indices.empty()) r.MatchInfo = ModelCore::MTCommandSearchMatchInfo{{}, std::move(indices)};
  return r;
}

}  // namespace Korvane::Overlay::CommandSearch::Testing
