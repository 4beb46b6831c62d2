/*
 * Shows one page at a time, built by name from a table of factories that all frames share.
 * Navigate lets listeners cancel, builds the new page and only then retires the old one, so a
 * refused or failed navigation leaves the current page showing. The old page hears OnNavigatedFrom
 * before the new one hears OnNavigatedTo, and Navigated is raised last.
 */
#include "Platform/UI/Frame.h"

#include <QStackedLayout>

namespace Korvane::Platform::UI {

namespace {
// Built on first use, so a page type can be registered even while other static objects are still
// being set up.
std::map<std::string, Frame::PageFactory>& Factories() {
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

std::string Frame::CurrentSourcePageType() const { return _content ? _contentType : std::string(); }

bool Frame::Fail(const std::string& sourcePageType, std::exception_ptr error) {
  NavigationFailedEventArgs args{sourcePageType, error, false};
  NavigationFailed.Raise(args);
  return false;
}

bool Frame::Navigate(const std::string& sourcePageType, std::any parameter, App::NavigationTransition) {
  NavigatingCancelEventArgs navigating{sourcePageType, &parameter, false};
  Navigating.Raise(navigating);
  if (navigating.Cancel) return false;

  auto factory = Factories().find(sourcePageType);
  if (factory == Factories().end())
    return Fail(sourcePageType, std::make_exception_ptr(PageTypeNotRegisteredError(sourcePageType)));
  Page* page = nullptr;
  try {
    page = factory->second();
    // A factory that answers null is reported like a missing one, through the catch below.
    if (!page) throw PageTypeNotRegisteredError(sourcePageType);
  } catch (...) {
    return Fail(sourcePageType, std::current_exception());
  }

  NavigationEventArgs args{sourcePageType, std::move(parameter)};
  if (Page* old = _content) {
    old->OnNavigatedFrom(args);
    _stack->removeWidget(old);
    // Deleted later from the event loop, because a handler of the old page may have started this
    // navigation and still be running.
    old->deleteLater();
  }
  // Set before OnNavigatedTo, where the page may already ask for its frame.
  page->_frame = this;
  _content = page;
  _contentType = sourcePageType;
  _stack->addWidget(page);
  _stack->setCurrentWidget(page);
  page->OnNavigatedTo(args);
  Navigated.Raise(args);
  return true;
}

// Raises neither Navigating nor Navigated, so listeners cannot cancel it; the page gets empty
// arguments.
void Frame::ClearContent() {
  Page* old = _content;
  if (!old) return;
  old->OnNavigatedFrom(NavigationEventArgs{});
  _stack->removeWidget(old);
  old->deleteLater();
  _content = nullptr;
  _contentType.clear();
}

}  // namespace Korvane::Platform::UI
