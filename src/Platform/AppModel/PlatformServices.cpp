/*
 * Holds the process-wide implementations of the network, display, launcher and PDF services. Each
 * sits in its own mutex-guarded slot that starts empty; the static accessors read or replace that
 * slot, and a null result means nothing is installed. Launching a URI goes through the slot too.
 */
#include <mutex>

#include "Platform/AppModel/DisplayInformation.h"
#include "Platform/AppModel/Launcher.h"
#include "Platform/AppModel/NetworkInformation.h"
#include "Platform/AppModel/PdfDocument.h"

namespace Korvane::Platform::AppModel {

namespace {

// One installed implementation of a platform service, exchanged under a lock.
template <typename T>
class Installed {
public:
  std::shared_ptr<T> Get() {
    std::lock_guard lock(_mutex);
    // The copy shares ownership, so a caller can finish with an implementation that another thread
    // replaces meanwhile.
    return _value;
  }
  void Set(std::shared_ptr<T> value) {
    std::lock_guard lock(_mutex);
    // After the swap the parameter owns the old implementation, which is released only once the
    // lock is gone, so its destructor never runs under the mutex.
    _value.swap(value);
  }

private:
  std::mutex _mutex;
  std::shared_ptr<T> _value;
};

Installed<INetworkInformation> g_network;
Installed<IDisplayInformation> g_display;
Installed<ILauncher> g_launcher;
Installed<IPdfRenderer> g_pdfRenderer;

}  // namespace

std::shared_ptr<INetworkInformation> NetworkInformation::Current() { return g_network.Get(); }
void NetworkInformation::SetCurrent(std::shared_ptr<INetworkInformation> network) { g_network.Set(std::move(network)); }

std::shared_ptr<IDisplayInformation> DisplayInformation::GetForCurrentView() { return g_display.Get(); }
void DisplayInformation::SetCurrent(std::shared_ptr<IDisplayInformation> display) { g_display.Set(std::move(display)); }

std::shared_ptr<ILauncher> Launcher::Current() { return g_launcher.Get(); }
void Launcher::SetCurrent(std::shared_ptr<ILauncher> launcher) { g_launcher.Set(std::move(launcher)); }
std::shared_ptr<IPdfRenderer> PdfRenderer::Current() { return g_pdfRenderer.Get(); }
void PdfRenderer::SetCurrent(std::shared_ptr<IPdfRenderer> renderer) { g_pdfRenderer.Set(std::move(renderer)); }

Task<bool> Launcher::LaunchUriAsync(const std::string& uri) {
  if (auto launcher = Current()) return launcher->LaunchUriAsync(uri);
  return Task<bool>::FromResult(false);
}

}  // namespace Korvane::Platform::AppModel
