#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "AppLogic/App/FocusManager.h"
#include "Core/Event.h"

namespace Korvane::Platform::UI {

// Content shown above the window's content at a position (flyouts, menus, teaching tips). A
// flyout popup takes the focus when opened, which keeps the keyboard from the modelling view
// until it closes. Clicking outside closes a light-dismiss popup.
class Popup : public QWidget {
  Q_OBJECT
public:
  enum class Kind { Plain, Flyout };

  explicit Popup(QWidget* window, Kind kind = Kind::Flyout);
  ~Popup() override;

  // The popup takes ownership of the child.
  void SetChild(QWidget* child);
  QWidget* Child() const { return _child; }
  void SetIsLightDismissEnabled(bool enabled) { _isLightDismissEnabled = enabled; }

  void Open(QPoint positionInWindow);
  void Close();
  bool IsOpen() const { return _isOpen; }

  Korvane::Event<> Opened;
  Korvane::Event<> Closed;

  // The popups open in a window, in the order they opened.
  static std::vector<Popup*> OpenPopups(const QWidget* window);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class FocusAdapter;
  Kind _kind;
  QPointer<QWidget> _child;
  bool _isOpen = false;
  bool _isLightDismissEnabled = true;
  std::shared_ptr<FocusAdapter> _focusAdapter;
};

// Searches of the widget tree that also reach what popups and dialogs show.
class VisualTreeHelper {
public:
  // The open popups of the window: popups, then the open content dialog, then a Qt popup widget
  // (menu, combo-box list) if one is active.
  static std::vector<QWidget*> GetOpenPopups(const QWidget* window);
  // Lets the dialog manager name the open popups in its conflict errors.
  static void InstallOpenPopupsProvider();
};

}  // namespace Korvane::Platform::UI
