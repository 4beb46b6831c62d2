/*
 * Navigates between pages that factories build by type name, showing one at a time in a stacked
 * layout. Navigate first asks the Navigating handlers and the shown page for leave, then finds a
 * kept page or builds a new one, and only then leaves the old page and shows the new. A refused or
 * failed navigation therefore leaves the shown page where it was.
 */
#include "Platform.UI/Frame.h"

#include <QStackedLayout>

namespace Korvane::Platform::UI {

namespace {
std::map<std::string, Frame::PageFactory>& Factories() {
  // Created on first use, so a page type may also be registered during static initialization.
  static std::map<std::string, Frame::PageFactory> factories;
  return factories;
}
}  // namespace

Frame::Frame(QWidget* parent) : QWidget(parent), _stack(new QStackedLayout(this)) {
  setObjectName("rootFrame");
  _stack->setContentsMargins(0, 0, 0, 0);
}

void Frame::RegisterPageType(const std::string& sourcePageType, PageFactory factory) {
  Factories()[sourcePageType] = std::move(factory);
}
void Frame::UnregisterPageType(const std::string& sourcePageType) { Factories().erase(sourcePageType); }
bool Frame::IsPageTypeRegistered(const std::string& sourcePageType) { return Factories().contains(sourcePageType); }

// The page is held weakly, so once it has been deleted the type reads as empty even though
// _contentType still has its name.
std::string Frame::CurrentSourcePageType() const { return _content ? _contentType : std::string(); }

// Always false, so that Navigate can return it directly; whatever a handler sets in the arguments
// does not change that.
bool Frame::Fail(const std::string& sourcePageType, std::exception_ptr error) {
  NavigationFailedEventArgs args{sourcePageType, error, false};
  NavigationFailed.Raise(args);
  return false;
}

// Null also when a kept page has been deleted since; Navigate then builds another and replaces the
// entry.
Page* Frame::CachedPage(const std::string& sourcePageType) const {
  auto cached = _cachedPages.find(sourcePageType);
  return cached == _cachedPages.end() ? nullptr : cached->second.data();
}

bool Frame::Navigate(const std::string& sourcePageType, std::any parameter, App::NavigationTransition transition) {
  // Handlers see the parameter through a pointer to the local one, so it may be moved into the
  // later arguments only once they are done.
  NavigatingCancelEventArgs navigating{sourcePageType, &parameter, false, transition};
  Navigating.Raise(navigating);
  if (navigating.Cancel) return false;
  // The shown page may keep itself (a navigation it cannot leave yet).
  if (Page* shown = _content) {
    // The page's handler may delete the frame, after which no member may be touched.
    QPointer<Frame> alive = this;
    shown->OnNavigatingFrom(navigating);
    if (!alive || navigating.Cancel) return false;
  }

  Page* page = CachedPage(sourcePageType);
  if (!page) {
    auto factory = Factories().find(sourcePageType);
    if (factory == Factories().end())
      return Fail(sourcePageType, std::make_exception_ptr(PageTypeNotRegisteredError(sourcePageType)));
    try {
      page = factory->second();
      // A factory that returns null is reported like a missing one, while its own exceptions reach
      // NavigationFailed unchanged.
      if (!page) throw PageTypeNotRegisteredError(sourcePageType);
    } catch (...) {
      return Fail(sourcePageType, std::current_exception());
    }
    if (page->GetNavigationCacheMode() != NavigationCacheMode::Disabled) _cachedPages[sourcePageType] = page;
    _stack->addWidget(page);
  }

  NavigationEventArgs args{sourcePageType, std::move(parameter)};
  if (Page* old = _content; old == page) {
    old->OnNavigatedFrom(args);  // a kept page navigated to again: it is left and arrived at anew
  } else if (old) {
    Leave(old, args);
  }
  page->_frame = this;
  _content = page;
  _contentType = sourcePageType;
  _stack->setCurrentWidget(page);
  page->show();
  page->OnNavigatedTo(args);
  Navigated.Raise(args);
  return true;
}

// A page that is not cached is deleted from the event loop, as the navigation may have been
// started by its own code.
void Frame::Leave(Page* page, const NavigationEventArgs& args) {
  page->OnNavigatedFrom(args);
  if (page->GetNavigationCacheMode() != NavigationCacheMode::Disabled) {
    page->hide();  // kept for the next visit
    return;
  }
  _stack->removeWidget(page);
  page->deleteLater();
}

void Frame::ClearContent() {
  Page* old = _content;
  if (!old) return;
  // The page hears empty arguments, since no other page follows it.
  Leave(old, NavigationEventArgs{});
  _content = nullptr;
  _contentType.clear();
}

}  // namespace Korvane::Platform::UI
