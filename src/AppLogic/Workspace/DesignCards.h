#pragma once

// What the design storage needs of the cards it lists and keeps up to date. The dashboard owns the
// cards and hands the storage a factory for them, so the storage never names the dashboard.

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Workspace/FolderPath.h"
#include "Core/DateTimeOffset.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTSync.h"
#include "ModelCore/ProjectCompatibility.h"

namespace Korvane::Workspace {

// Card images for the light and the dark theme, as URIs.
struct CardThumbnails {
  std::optional<std::string> Light;
  std::optional<std::string> Dark;
  friend bool operator==(const CardThumbnails&, const CardThumbnails&) = default;
};

// A card the storage lists in a folder: a design's or a folder's.
class ICard {
public:
  virtual ~ICard() = default;
  virtual bool IsFolder() const = 0;
  virtual std::string Title() const = 0;
};

// The card of one design, updated in place as the design changes.
class IDesignCard : public ICard {
public:
  virtual const ModelCore::MTProjectID& ProjectID() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual DateTimeOffset LastModifiedAt() const = 0;
  virtual void SetLastModifiedAt(DateTimeOffset value) = 0;
  virtual ModelCore::ProjectCompatibility Compatibility() const = 0;
  virtual void SetCompatibility(ModelCore::ProjectCompatibility value) = 0;
  virtual CardThumbnails Thumbnails() const = 0;
  virtual void SetThumbnails(std::optional<std::string> light, std::optional<std::string> dark) = 0;
  virtual bool IsProcessing() const = 0;
  virtual void SetIsProcessing(bool value) = 0;
  virtual std::optional<ModelCore::SyncUIState> SyncState() const = 0;
  virtual void SetSyncState(std::optional<ModelCore::SyncUIState> value) = 0;
  virtual bool IsCurrentlyAccessedBySync() const = 0;
  virtual void SetIsCurrentlyAccessedBySync(bool value) = 0;
  virtual void SetProgress(std::optional<double> value) = 0;
  virtual const FolderPath& ParentFolder() const = 0;
  virtual void SetParentFolder(FolderPath folder) = 0;

  // Orders by last modification; equal times by the ordinal order of the ids.
  static int CompareByDate(const IDesignCard& x, const IDesignCard& y) {
    const auto a = x.LastModifiedAt(), b = y.LastModifiedAt();
    if (a == b) {
      int order = x.ProjectID().Value.compare(y.ProjectID().Value);
      return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    return a > b ? 1 : -1;
  }
};

// The card of one folder.
class IFolderCard : public ICard {
public:
  virtual const FolderPath& FolderOfCard() const = 0;
};

// The row of one folder in the folder tree.
class IFolderRow {
public:
  virtual ~IFolderRow() = default;
  virtual const FolderPath& Folder() const = 0;
  virtual bool HasChildren() const = 0;
  virtual void SetHasChildren(bool value) = 0;
};

// Makes the cards and rows the storage keeps.
class ICardFactory {
public:
  virtual ~ICardFactory() = default;
  virtual std::shared_ptr<IDesignCard> MakeDesignCard(ModelCore::MTProjectID projectID, std::string title,
                                                      DateTimeOffset lastModifiedAt,
                                                      ModelCore::ProjectCompatibility compatibility) const = 0;
  virtual std::shared_ptr<IFolderCard> MakeFolderCard(const FolderPath& folder) const = 0;
  virtual std::shared_ptr<IFolderRow> MakeFolderRow(const FolderPath& folder) const = 0;
};

}  // namespace Korvane::Workspace
