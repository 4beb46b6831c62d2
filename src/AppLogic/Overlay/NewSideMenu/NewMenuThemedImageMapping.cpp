/*
 * Swaps an image key and type for their mapped counterpart while the new side menu is enabled, and
 * otherwise, or for an unmapped key, hands them back unchanged.
 */
#include "AppLogic/Overlay/NewSideMenu/NewMenuThemedImageMapping.h"

#include <mutex>

namespace Korvane::Overlay::NewSideMenu {

namespace {
std::mutex g_mutex;
std::function<bool()> g_isEnabled;
}  // namespace

// The map is built on the first call, so code that runs during static initialization can already
// fill it.
std::map<std::string, NewMenuThemedImageMapping::Mapped>& NewMenuThemedImageMapping::Mapping() {
  static std::map<std::string, Mapped> mapping;
  return mapping;
}

void NewMenuThemedImageMapping::SetIsNewSideMenuEnabled(std::function<bool()> isEnabled) {
  std::lock_guard lock(g_mutex);
  g_isEnabled = std::move(isEnabled);
}

NewMenuThemedImageMapping::Mapped NewMenuThemedImageMapping::MapImages(const std::string& imageKey,
                                                                       Foundation::EnumImageType imageType) {
  // The callback is copied under the lock and called outside it, so a callback that itself calls
  // SetIsNewSideMenuEnabled can't deadlock on the non-recursive mutex.
  std::function<bool()> isEnabled;
  {
    std::lock_guard lock(g_mutex);
    isEnabled = g_isEnabled;
  }
  if (isEnabled && isEnabled()) {
    auto found = Mapping().find(imageKey);
    if (found != Mapping().end()) return found->second;
  }
  return {imageKey, imageType};
}

}  // namespace Korvane::Overlay::NewSideMenu
