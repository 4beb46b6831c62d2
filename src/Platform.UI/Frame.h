#pragma once

#include <exception>
#include <functional>
#include <map>
#include <string>

#include <QPointer>
#include <QWidget>

#include "AppLogic/App/INavigationFrame.h"
#include "Core/Event.h"
#include "Platform.UI/Page.h"

class QStackedLayout;

namespace Korvane::Platform::UI {

struct NavigationFailedEventArgs {
  std::string SourcePageType;
  std::exception_ptr Exception;
  bool Handled = false;
};

// Shows one page at a time. Pages are made by type name from the factories registered for the
// process; a navigation to a type without a factory, or whose page fails to build, fails. A page
// that asks to be cached is made once and kept hidden in the frame while another is shown.
class Frame : public QWidget, public App::INavigationFrame {
  Q_OBJECT
public:
  using PageFactory = std::function<Page*()>;

  explicit Frame(QWidget* parent = nullptr);

  static void RegisterPageType(const std::string& sourcePageType, PageFactory factory);
  static void UnregisterPageType(const std::string& sourcePageType);
  static bool IsPageTypeRegistered(const std::string& sourcePageType);

  // INavigationFrame
  bool Navigate(const std::string& sourcePageType, std::any parameter = {},
                App::NavigationTransition transition = App::NavigationTransition::Default) override;
  std::string CurrentSourcePageType() const override;

  Page* Content() const { return _content; }
  // Leaves the shown page (it hears OnNavigatedFrom) and shows nothing.
  void ClearContent();
  void SetIsNavigationStackEnabled(bool enabled) { _isNavigationStackEnabled = enabled; }
  bool IsNavigationStackEnabled() const { return _isNavigationStackEnabled; }

  // The kept page of the type, if one was made.
  Page* CachedPage(const std::string& sourcePageType) const;

  // Raised before a navigation, ahead of the shown page's OnNavigatingFrom; setting Cancel stops it.
  Korvane::Event<NavigatingCancelEventArgs&> Navigating;
  // Raised after the new page is shown.
  Korvane::Event<const NavigationEventArgs&> Navigated;
  Korvane::Event<NavigationFailedEventArgs&> NavigationFailed;

private:
  bool Fail(const std::string& sourcePageType, std::exception_ptr error);
  void Leave(Page* page, const NavigationEventArgs& args);

  QStackedLayout* _stack;
  QPointer<Page> _content;
  std::string _contentType;
  std::map<std::string, QPointer<Page>> _cachedPages;
  bool _isNavigationStackEnabled = true;
};

// The error of a navigation to a page type that has no factory.
class PageTypeNotRegisteredError : public std::runtime_error {
public:
  explicit PageTypeNotRegisteredError(const std::string& sourcePageType)
      : std::runtime_error("No page of type " + sourcePageType + " exists") {}
};

}  // namespace Korvane::Platform::UI
