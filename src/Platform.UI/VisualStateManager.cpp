/*
 * Stores all state on the control itself: a list of group names, then for each group its allowed
 * states and its current one. DefineGroup must come first, because GoToState searches only
 * declared groups.
 */
#include "Platform.UI/VisualStateManager.h"

#include <QVariant>
#include <QWidget>

namespace Korvane::Platform::UI {

namespace {

// Kept as dynamic properties of the control, so they live and die with it.
QByteArray GroupsKey() { return "korvaneVisualStateGroups"; }
QByteArray StatesKey(const QString& group) { return ("korvaneVisualStates." + group).toUtf8(); }
QByteArray CurrentKey(const QString& group) { return ("korvaneVisualState." + group).toUtf8(); }

}  // namespace

// Defining a group again replaces its states and resets the current one to the first, but keeps
// its place in the list. An empty state list is ignored, so front() is valid.
void VisualStateManager::DefineGroup(QWidget* control, const QString& groupName, const QStringList& states) {
  if (!control || states.isEmpty()) return;
  QStringList groups = control->property(GroupsKey()).toStringList();
  if (!groups.contains(groupName)) groups.append(groupName);
  control->setProperty(GroupsKey(), groups);
  control->setProperty(StatesKey(groupName), states);
  control->setProperty(CurrentKey(groupName), states.front());
}

bool VisualStateManager::GoToState(QWidget* control, const QString& stateName, bool /*useTransitions*/) {
  if (!control) return false;
  // Groups are searched in the order declared, and a name held by two of them changes only the
  // first.
  for (const QString& group : control->property(GroupsKey()).toStringList()) {
    if (!control->property(StatesKey(group)).toStringList().contains(stateName)) continue;
    // Asking for the state already current still answers true, without a repaint.
    if (control->property(CurrentKey(group)).toString() != stateName) {
      control->setProperty(CurrentKey(group), stateName);
      control->update();
    }
    return true;
  }
  return false;
}

QString VisualStateManager::CurrentState(const QWidget* control, const QString& groupName) {
  return control ? control->property(CurrentKey(groupName)).toString() : QString();
}

}  // namespace Korvane::Platform::UI
