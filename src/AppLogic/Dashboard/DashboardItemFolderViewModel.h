#pragma once

#include <functional>
#include <string>

#include "AppLogic/Dashboard/DashboardItemViewModel.h"
#include "AppLogic/Workspace/DesignCards.h"
#include "AppLogic/Workspace/FolderPath.h"

namespace Korvane::Dashboard {

// The card of one design folder; the design storage keeps one per folder.
class DashboardItemFolderViewModel final : public DashboardItemViewModel, public Workspace::IFolderCard {
public:
  using RenameFolder = std::function<void(const Workspace::FolderPath& folder, const std::string& newName)>;

  explicit DashboardItemFolderViewModel(Workspace::FolderPath folder) : Folder(std::move(folder)) {}

  const Workspace::FolderPath Folder;
  const Workspace::FolderPath& FolderOfCard() const override { return Folder; }

  bool IsFolder() const override { return true; }
  std::string Title() const override { return Folder.Title(); }
  BannerConfiguration Banner() const override { return {}; }
  ThumbnailConfiguration Thumbnails() const override { return {}; }
  bool IsEnabled() const override { return true; }
  double ProgressBarValue() const override { return 0; }
  bool IsProgressBarVisible() const override { return false; }

  // The entered name reaches `rename` trimmed, and only when it can name a folder.
  void StartRenaming(RenameFolder rename);
};

}  // namespace Korvane::Dashboard
