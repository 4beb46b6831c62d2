#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Korvane::Platform::UI {

// Named visual states of a control, one current state per group. A control declares its groups
// once; GoToState records the state in its group and repaints the control, which draws itself
// from CurrentState. There are no animated transitions: `useTransitions` is accepted and ignored.
class VisualStateManager {
public:
  static void DefineGroup(QWidget* control, const QString& groupName, const QStringList& states);
  // False when no group of the control holds the state.
  static bool GoToState(QWidget* control, const QString& stateName, bool useTransitions);
  // The group's current state: its first state until another is chosen; empty for an unknown group.
  static QString CurrentState(const QWidget* control, const QString& groupName);
};

}  // namespace Korvane::Platform::UI
