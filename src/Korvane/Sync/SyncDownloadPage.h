#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Sync/SyncDownloadPageViewModel.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"
#include "Platform.UI/ViewLifetime.h"

namespace Korvane::UI::Controls {
class LoadingOverlayControl;
}

namespace Korvane::Sync {

// Downloads a design that is in the cloud but not here yet, over its picture, then opens it, goes
// back to the designs or shows the cannot-open alert. Navigated to with the design's id.
class SyncDownloadPage : public Platform::UI::Page {
  Q_OBJECT
public:
  explicit SyncDownloadPage(QWidget* parent = nullptr);
  ~SyncDownloadPage() override;

  static void RegisterPageType();

  const std::shared_ptr<SyncDownloadPageViewModel>& ViewModel() const { return _vm; }

  UI::Controls::LoadingOverlayControl* loadingOverlay;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;

private:
  FireAndForget Start(ModelCore::MTProjectID projectID);
  void OnDownloadFinished(const ModelCore::MTProjectID& projectID, SyncDownloadPageViewModel::Result result);
  void BackToDesigns();

  std::shared_ptr<SyncDownloadPageViewModel> _vm;
  std::vector<Subscription> _subscriptions;
  Platform::UI::ViewLifetime _lifetime;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Sync
