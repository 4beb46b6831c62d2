#pragma once

#include <any>
#include <string>

#include <QWidget>

namespace Korvane::Platform::UI {

class Frame;

struct NavigationEventArgs {
  std::string SourcePageType;
  std::any Parameter;
};

// A page shown by a frame. Derived pages read their navigation parameter in OnNavigatedTo.
class Page : public QWidget {
  Q_OBJECT
public:
  explicit Page(QWidget* parent = nullptr) : QWidget(parent) {}

  // The frame showing the page; none before it is shown.
  Frame* GetFrame() const { return _frame; }

protected:
  friend class Frame;
  virtual void OnNavigatedTo(const NavigationEventArgs&) {}
  virtual void OnNavigatedFrom(const NavigationEventArgs&) {}

private:
  Frame* _frame = nullptr;
};

}  // namespace Korvane::Platform::UI
