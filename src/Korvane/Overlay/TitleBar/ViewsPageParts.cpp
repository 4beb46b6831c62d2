/*
 * Makes small ready-styled widgets for pages to put in their layouts, and shows parts added to a
 * page that is already visible. The widgets are parented to what the caller passes, so Qt deletes
 * them with it.
 */
#include "Korvane/Overlay/TitleBar/ViewsPageParts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "ModelCore/Localization.h"

namespace Korvane::Overlay::TitleBar {

QString Text(const char* key) { return QString::fromStdString(ModelCore::Localization::LocalizedString(key)); }

QLabel* SectionTitle(const QString& text, QWidget* parent) {
  auto* title = new QLabel(text, parent);
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  title->setContentsMargins(12, 6, 12, 2);
  return title;
}

QFrame* Separator(QWidget* parent, const char* name) {
  auto* line = new QFrame(parent);
  line->setObjectName(name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setFixedHeight(1);
  // A plain line is drawn in the WindowText colour, so this fades a copy of the theme's text
  // colour to 15% opacity for this frame alone.
  QPalette palette = line->palette();
  QColor color = palette.color(QPalette::WindowText);
  color.setAlphaF(0.15f);
  palette.setColor(QPalette::WindowText, color);
  line->setPalette(palette);
  return line;
}

void ShowAddedParts(QWidget* page) {
  if (!page->isVisible()) return;
  for (QWidget* part : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!part->testAttribute(Qt::WA_WState_ExplicitShowHide)) part->show();
}

QWidget* SwitchRow(const QString& text, QAbstractButton* toggleSwitch, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 4, 12, 4);
  line->setSpacing(8);
  auto* label = new QLabel(text, row);
  label->setWordWrap(true);
  // The row takes the switch over from whatever parent it had.
  toggleSwitch->setParent(row);
  // The label is a separate widget, so the switch needs the text as its own name for screen
  // readers.
  toggleSwitch->setAccessibleName(text);
  line->addWidget(label, 1);
  line->addWidget(toggleSwitch);
  return row;
}

}  // namespace Korvane::Overlay::TitleBar
