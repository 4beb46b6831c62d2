#pragma once

#include <QString>

class QAbstractButton;
class QFrame;
class QLabel;
class QWidget;

namespace Korvane::Overlay::TitleBar {

// The small parts the views and appearance pages are made of.
QString Text(const char* key);
// A bold title above a group.
QLabel* SectionTitle(const QString& text, QWidget* parent);
// A thin line between groups.
QFrame* Separator(QWidget* parent, const char* name);
// Shows the parts a page added to itself while on screen: Qt would show them only later, so its
// host would measure the page without them.
void ShowAddedParts(QWidget* page);
// A label with its switch at the row's end.
QWidget* SwitchRow(const QString& text, QAbstractButton* toggleSwitch, QWidget* parent);

}  // namespace Korvane::Overlay::TitleBar
