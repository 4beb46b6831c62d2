#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>

class QWidget;

namespace Korvane::Platform::UI {

// Reports the application's focus changes to the focus manager: text fields keep typing away
// from the modelling view, and so do Qt's own popups (menus, combo-box lists) while one is open,
// as flyouts do. (Our flyout popups report themselves when they open.)
class FocusTracker : public QObject {
  Q_OBJECT
public:
  explicit FocusTracker(QObject* parent = nullptr);
  ~FocusTracker() override;

  static bool IsTextInput(const QWidget* widget);
  // A menu or the list of a combo box.
  static bool IsQtPopup(const QWidget* widget);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class OpenQtPopups;
  void OnQtPopupShown(QWidget* popup);
  void OnQtPopupGone(QObject* popup);

  // Nested menus share one flyout scope: taken by the first, given back with the last.
  std::vector<QPointer<QWidget>> _openQtPopups;
  std::shared_ptr<OpenQtPopups> _qtPopupsFlyout;
};

}  // namespace Korvane::Platform::UI
