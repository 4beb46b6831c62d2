#pragma once

#include <any>
#include <string>

#include <QWidget>

#include "AppLogic/App/INavigationFrame.h"

namespace Korvane::Platform::UI {

class Frame;

struct NavigationEventArgs {
  std::string SourcePageType;
  std::any Parameter;
};

// A navigation about to happen: the page to show, its parameter and transition. Setting Cancel
// stops it.
struct NavigatingCancelEventArgs {
  std::string SourcePageType;
  const std::any* Parameter = nullptr;
  bool Cancel = false;
  App::NavigationTransition Transition = App::NavigationTransition::Default;
};

// Whether the frame keeps a page once it is left. A kept page stays hidden in the frame and is
// shown again, the same object, by every later navigation to its type.
enum class NavigationCacheMode { Disabled = 0, Required = 1, Enabled = 2 };

// A page shown by a frame. Derived pages read their navigation parameter in OnNavigatedTo.
class Page : public QWidget {
  Q_OBJECT
public:
  explicit Page(QWidget* parent = nullptr) : QWidget(parent) {}

  // The frame showing the page; none before it is shown.
  Frame* GetFrame() const { return _frame; }

  NavigationCacheMode GetNavigationCacheMode() const { return _navigationCacheMode; }
  void SetNavigationCacheMode(NavigationCacheMode mode) { _navigationCacheMode = mode; }

protected:
  friend class Frame;
  // The frame is about to leave this page for `args.SourcePageType`; setting Cancel keeps it.
  virtual void OnNavigatingFrom(NavigatingCancelEventArgs&) {}
  virtual void OnNavigatedTo(const NavigationEventArgs&) {}
  virtual void OnNavigatedFrom(const NavigationEventArgs&) {}

private:
  Frame* _frame = nullptr;
  NavigationCacheMode _navigationCacheMode = NavigationCacheMode::Disabled;
};

}  // namespace Korvane::Platform::UI
