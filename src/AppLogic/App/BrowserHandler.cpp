/*
 * Decides by the address and the flag whether to call the system launcher, whose task it passes
 * on.
 */
#include "AppLogic/App/BrowserHandler.h"

#include "Platform/AppModel/Launcher.h"

namespace Korvane::App {

Task<bool> BrowserHandler::OpenURL(std::optional<std::string> url) {
  if (!url) return Task<bool>::FromResult(false);
  if (!ShouldOpenURLs) return Task<bool>::FromResult(true);
  return Platform::AppModel::Launcher::LaunchUriAsync(*url);
}

}  // namespace Korvane::App
