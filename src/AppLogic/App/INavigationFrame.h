#pragma once

#include <any>
#include <string>

namespace Korvane::App {

// Page type names, as the frame and the breadcrumbs know them.
inline constexpr const char* kWelcomePage = "WelcomePage";
inline constexpr const char* kDashboardPage = "DashboardPage";
inline constexpr const char* kEditorPage = "EditorPage";
inline constexpr const char* kSyncDownloadPage = "SyncDownloadPage";

enum class NavigationTransition { Default, Suppress };

// A frame that shows one page at a time; the view layer implements it.
class INavigationFrame {
public:
  virtual ~INavigationFrame() = default;
  // Shows a new page of the type with `parameter` as its navigation parameter; false when the
  // navigation was cancelled or failed.
  virtual bool Navigate(const std::string& sourcePageType, std::any parameter = {},
                        NavigationTransition transition = NavigationTransition::Default) = 0;
  // The type name of the page shown; empty while none is.
  virtual std::string CurrentSourcePageType() const = 0;
};

}  // namespace Korvane::App
