#pragma once

#include "AppLogic/App/BindableBase.h"
#include "Core/Event.h"

namespace Korvane::Sharing {

// View-link sharing of the open design. Until sharing is built this is inert: nothing publishes
// and both states stay false unless set.
class SharingViewModel : public App::BindableBase {
public:
  // True while the design's publication blocks the editor.
  bool IsPublishingBlocking() const { return _isPublishingBlocking; }
  void SetIsPublishingBlocking(bool value) { SetProperty(_isPublishingBlocking, value, "IsPublishingBlocking"); }
  // The design has a published view link.
  bool IsPublished() const { return _isPublished; }
  void SetIsPublished(bool value) { SetProperty(_isPublished, value, "IsPublished"); }

  // Raised with false when publishing needs cloud sync switched on.
  Event<bool> DialogRequested;

  // Starts publishing the design's view link.
  virtual void Publish() {}

private:
  bool _isPublishingBlocking = false;
  bool _isPublished = false;
};

}  // namespace Korvane::Sharing
