#pragma once

#include <optional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Core/Event.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::Sharing {

// View-link sharing of the open design, shown as the sharing popover. Until sharing is built
// this is inert: nothing publishes and both states stay false unless set.
class SharingViewModel : public Foundation::BindableBase, public Overlay::IPopoverViewModel {
public:
  SharingViewModel() = default;
  // The design shared; its remote id once it has been synced.
  SharingViewModel(ModelCore::MTProjectID projectID, std::optional<std::string> remoteProjectID)
      : _projectID(std::move(projectID)), _remoteProjectID(std::move(remoteProjectID)) {}

  const std::optional<ModelCore::MTProjectID>& ProjectID() const { return _projectID; }
  const std::optional<std::string>& RemoteProjectID() const { return _remoteProjectID; }

  // True while the design's publication blocks the editor.
  bool IsPublishingBlocking() const { return _isPublishingBlocking; }
  void SetIsPublishingBlocking(bool value) { SetProperty(_isPublishingBlocking, value, "IsPublishingBlocking"); }
  // The design has a published view link.
  bool IsPublished() const { return _isPublished; }
  void SetIsPublished(bool value) { SetProperty(_isPublished, value, "IsPublished"); }

  // Raised with false when publishing needs cloud sync switched on.
  Event<bool> DialogRequested;
  Event<> FirstTimeSharingPublishBlockingFinished;
  Event<> SharingActionFailed;
  Event<> WebExportPublishRequested;
  Event<> WebExportUnpublishRequested;
  Event<> AppUpdateRequested;

  // Starts publishing the design's view link.
  virtual void Publish() {}
  // Ends its subscriptions; the editor drops it afterwards.
  virtual void Dispose() { _isDisposed = true; }
  bool IsDisposed() const { return _isDisposed; }

private:
  std::optional<ModelCore::MTProjectID> _projectID;
  std::optional<std::string> _remoteProjectID;
  bool _isPublishingBlocking = false;
  bool _isPublished = false;
  bool _isDisposed = false;
};

}  // namespace Korvane::Sharing
