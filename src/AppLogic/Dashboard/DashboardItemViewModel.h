#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "AppLogic/Workspace/DesignCards.h"

namespace Korvane::Dashboard {

class DashboardItemFolderViewModel;
class DashboardItemProjectViewModel;

// The common model of the dashboard's design and folder cards.
class DashboardItemViewModel : public Foundation::BindableBase {
public:
  enum class BannerState : std::int32_t {
    Hidden = 0,
    Error = 1,
    Info = 2,
    InfoRotating = 3,
  };

  struct BannerConfiguration {
    BannerState State = BannerState::Hidden;
    std::optional<std::string> IconKey;
    std::optional<std::string> Text;
    friend bool operator==(const BannerConfiguration&, const BannerConfiguration&) = default;
  };

  // Card images for the light and the dark theme, as URIs.
  using ThumbnailConfiguration = Workspace::CardThumbnails;

  static constexpr const char* kDragItemsKey = "dashboard.dragItems";

  virtual bool IsFolder() const = 0;
  virtual std::string Title() const = 0;
  virtual BannerConfiguration Banner() const = 0;
  virtual ThumbnailConfiguration Thumbnails() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual double ProgressBarValue() const = 0;
  virtual bool IsProgressBarVisible() const = 0;

  // ---- Inline rename ----

  bool IsRenaming() const { return static_cast<bool>(_renameFinishedCallback); }
  // Called by the card control: the rename box was committed or cancelled.
  void OnRenameFinished(const std::string& text);
  void OnRenameCanceled();

  // Brings `collection` to the content and order of `items` by single insertions and removals,
  // keeping every card object that stays. Both list folder cards first (path order), then design
  // cards newest first. An empty collection is filled at once (one Reset).
  template <typename Card>
  static void UpdateCollection(UI::Controls::ObservableVector<std::shared_ptr<Card>>& collection,
                               const std::vector<std::shared_ptr<Card>>& items);

protected:
  // Starts a rename unless one is pending.
  void StartRenamingWith(std::function<void(const std::string&)> finished);

private:
  // What the merge does with the card shown at the cursor against the next incoming one.
  enum class Step { Keep, InsertIncoming, RemoveShown };
  static Step Compare(const DashboardItemViewModel& shown, const DashboardItemViewModel& incoming);

  std::function<void(const std::string&)> _renameFinishedCallback;
};

template <typename Card>
void DashboardItemViewModel::UpdateCollection(UI::Controls::ObservableVector<std::shared_ptr<Card>>& collection,
                                              const std::vector<std::shared_ptr<Card>>& items) {
  if (collection.Count() == 0) {
    if (!items.empty()) collection.ResetTo(items);
    return;
  }
  std::uint32_t i = 0;
  for (auto next = items.begin(); next != items.end();) {
    if (i == collection.Count()) {
      collection.InsertAt(i++, *next++);
      continue;
    }
    switch (Compare(*collection.GetAt(i), **next)) {
      case Step::Keep:
        ++i;
        ++next;
        break;
      case Step::InsertIncoming:
        collection.InsertAt(i++, *next++);
        break;
      case Step::RemoveShown:
        collection.RemoveAt(i);
        break;
    }
  }
  while (collection.Count() > i) collection.RemoveAt(i);
}

}  // namespace Korvane::Dashboard
