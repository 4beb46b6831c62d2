/*
 * Lays out command buttons, separators and other content in one row, with the More button kept
 * last by inserting everything in front of it. Collapsible widgets and their actions go into two
 * lists: collapsing hides the widgets and fills the menu from the actions. Button and menu entry
 * share one QAction, so either triggers the same command.
 */
#include "Platform.UI/CommandBar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace Korvane::Platform::UI {

CommandBar::CommandBar(QWidget* parent)
    : QWidget(parent), _layout(new QHBoxLayout(this)), _more(new QToolButton(this)), _menu(new QMenu(this)) {
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  _more->setText(QStringLiteral("\u2026"));
  _more->setAutoRaise(true);
  _more->setPopupMode(QToolButton::InstantPopup);
  _more->setMenu(_menu);
  _more->setObjectName("MoreButton");
  _more->hide();
  _layout->addWidget(_more);
}

QToolButton* CommandBar::AddCommand(QAction* action, bool collapsible) {
  auto* button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  _layout->insertWidget(_layout->indexOf(_more), button);
  if (collapsible) {
    _collapsible.push_back(button);
    _collapsibleActions.push_back(action);
    button->setVisible(!_collapsed && action->isVisible());
  }
  // A hidden action hides its button (and keeps it out of the More menu).
  connect(action, &QAction::changed, button, [this, button, action, collapsible] {
    // Runs on any change of the action, so the collapsed state is tested too; otherwise a new text
    // would bring a collapsed button back.
    button->setVisible(action->isVisible() && !(collapsible && _collapsed));
  });
  return button;
}

QWidget* CommandBar::AddSeparator(bool collapsible) {
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFixedWidth(4);
  AddContent(line, collapsible);
  return line;
}

void CommandBar::AddContent(QWidget* content, bool collapsible) {
  content->setParent(this);
  _layout->insertWidget(_layout->indexOf(_more), content);
  if (collapsible) _collapsible.push_back(content);
}

void CommandBar::SetMoreToolTip(const QString& text) { _more->setToolTip(text); }

void CommandBar::SetCollapsed(bool collapsed) {
  _collapsed = collapsed;
  for (auto* widget : _collapsible) {
    auto* button = qobject_cast<QToolButton*>(widget);
    // Separators and other content have no default action and follow the collapsed state alone; a
    // command's button also needs its action visible.
    widget->setVisible(!collapsed && (!button || !button->defaultAction() || button->defaultAction()->isVisible()));
  }
  // Emptied on every call, so that collapsing twice does not leave stale entries for actions
  // hidden since.
  _menu->clear();
  if (collapsed)
    for (auto* action : _collapsibleActions)
      if (action->isVisible()) _menu->addAction(action);
  _more->setVisible(collapsed);
}

}  // namespace Korvane::Platform::UI
