#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;

namespace Korvane::Platform::UI {

// A row of command buttons. Commands added as collapsible move into the More button's menu while
// the bar is collapsed.
class CommandBar : public QWidget {
  Q_OBJECT
public:
  explicit CommandBar(QWidget* parent = nullptr);

  // A button for `action` (its text, tooltip, enabled state and visibility follow the action).
  QToolButton* AddCommand(QAction* action, bool collapsible = false);
  QWidget* AddSeparator(bool collapsible = false);
  // Any other element in the row (a text, an icon), at the end of the commands.
  void AddContent(QWidget* content, bool collapsible = false);
  // The More button's tooltip.
  void SetMoreToolTip(const QString& text);

  bool IsCollapsed() const { return _collapsed; }
  void SetCollapsed(bool collapsed);
  QToolButton* MoreButton() const { return _more; }
  QMenu* MoreMenu() const { return _menu; }

private:
  QHBoxLayout* _layout;
  QList<QWidget*> _collapsible;
  QList<QAction*> _collapsibleActions;
  QToolButton* _more;
  QMenu* _menu;
  bool _collapsed = false;
};

}  // namespace Korvane::Platform::UI
