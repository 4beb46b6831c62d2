/*
 * Declares the card that shows one design on the dashboard and is at the same time the storage's
 * handle on it. The storage writes through the IDesignCard setters, and views read the properties
 * and follow the change notifications. The id is fixed at construction and identifies the card
 * when lists are compared, while the remaining fields can change in place. Sync state, thumbnails
 * and progress start unset, meaning that nothing has been reported yet.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Dashboard/DashboardItemViewModel.h"
#include "AppLogic/Workspace/DesignCards.h"
#include "AppLogic/Workspace/FolderPath.h"
#include "Core/DateTimeOffset.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTSync.h"
#include "ModelCore/ProjectCompatibility.h"

namespace Korvane::Dashboard {

// The card of one design, kept up to date in place by the design storage.
class DashboardItemProjectViewModel final : public DashboardItemViewModel, public Workspace::IDesignCard {
public:
  DashboardItemProjectViewModel(ModelCore::MTProjectID projectID, std::string title, DateTimeOffset lastModifiedAt,
                                ModelCore::ProjectCompatibility compatibility);

  // Orders by last modification; equal times by the ordinal order of the ids.
  struct DateComparer {
    // Returns -1, 0 or 1, with the later date as the greater; a list showing the newest first
    // therefore has to sort in descending order.
    static int Compare(const DashboardItemProjectViewModel& x, const DashboardItemProjectViewModel& y);
    // The same order over the storage's cards.
    static int Compare(const Workspace::IDesignCard& x, const Workspace::IDesignCard& y) {
      return Workspace::IDesignCard::CompareByDate(x, y);
    }
  };

  const ModelCore::MTProjectID& ProjectID() const override { return _projectID; }

  using RenameDesign = std::function<void(const ModelCore::MTProjectID& id, const std::string& title)>;
  // The entered title reaches `rename` trimmed and cut to the longest allowed name; the card's
  // own title changes only when the storage reports the new one.
  void StartRenaming(RenameDesign rename);

  // DashboardItemViewModel::Compare casts to this class on the strength of this false, so another
  // kind of card that is not a folder would need its own case there.
  bool IsFolder() const override { return false; }
  std::string Title() const override { return _title; }
  // Goes through SetProperty, so setting the title it already has raises no notification.
  void SetTitle(const std::string& title) override { SetProperty(_title, title, "Title"); }

  const Workspace::FolderPath& ParentFolder() const override { return _parentFolder; }
  // Raises no notification; none of the card's other properties are computed from the parent
  // folder.
  void SetParentFolder(Workspace::FolderPath folder) override { _parentFolder = std::move(folder); }

  DateTimeOffset LastModifiedAt() const override { return _lastModifiedAt; }
  void SetLastModifiedAt(DateTimeOffset value) override;

  ModelCore::ProjectCompatibility Compatibility() const override { return _projectCompatibility; }
  void SetCompatibility(ModelCore::ProjectCompatibility value) override;
  // Anything other than Compatible counts, so a value added to the enum later disables the card
  // until it is handled.
  bool IsIncompatible() const { return _projectCompatibility != ModelCore::ProjectCompatibility::Compatible; }

  std::optional<ModelCore::SyncUIState> SyncState() const override { return _syncState; }
  void SetSyncState(std::optional<ModelCore::SyncUIState> value) override;

  ThumbnailConfiguration Thumbnails() const override { return _thumbnails.value_or(ThumbnailConfiguration{}); }
  void SetThumbnails(ThumbnailConfiguration configuration);
  // The storage's form of the setter: it packs the two optional strings into a configuration and
  // passes them to the overload above, which does the comparison and the notification.
  void SetThumbnails(std::optional<std::string> light, std::optional<std::string> dark) override {
    SetThumbnails(ThumbnailConfiguration{std::move(light), std::move(dark)});
  }

  bool IsProcessing() const override { return _isProcessing; }
  void SetIsProcessing(bool value) override;
  bool IsCurrentlyAccessedBySync() const override { return _isCurrentlyAccessedBySync; }
  void SetIsCurrentlyAccessedBySync(bool value) override;

  // An empty optional ends the progress display; a number, including 0, shows the bar.
  void SetProgress(std::optional<double> value) override;
  double ProgressBarValue() const override { return _progress.value_or(0); }
  bool IsProgressBarVisible() const override { return _progress.has_value(); }

  bool IsEnabled() const override;
  BannerConfiguration Banner() const override;

private:
  ModelCore::MTProjectID _projectID;
  std::string _title;
  Workspace::FolderPath _parentFolder = Workspace::FolderPath::Root();
  DateTimeOffset _lastModifiedAt;
  ModelCore::ProjectCompatibility _projectCompatibility;
  // Unset is treated like Synced by Banner and IsEnabled: no sync banner, and the card is not
  // disabled on that account.
  std::optional<ModelCore::SyncUIState> _syncState;
  std::optional<ThumbnailConfiguration> _thumbnails;
  bool _isProcessing = false;
  bool _isCurrentlyAccessedBySync = false;
  std::optional<double> _progress;
};

}  // namespace Korvane::Dashboard
