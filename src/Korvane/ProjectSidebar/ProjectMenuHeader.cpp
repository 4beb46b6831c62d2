/*
 * Lays out an arrow button, a title and a plus button in one row and passes clicks to commands set
 * by the owner. A click does not turn the arrow by itself: the owner changes its own state and
 * then calls SetIsExpanded.
 */
#include "Korvane/ProjectSidebar/ProjectMenuHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "Platform.UI/Texts.h"

namespace Korvane::ProjectSidebar {

ProjectMenuHeader::ProjectMenuHeader(QWidget* parent)
    : QWidget(parent), TextBlock(new QLabel()), ExpandCollapseButton(new QToolButton()), PlusButton(new QToolButton()) {
  setObjectName("ProjectMenuHeader");
  TextBlock->setObjectName("TextBlock");
  ExpandCollapseButton->setObjectName("ExpandCollapseButton");
  PlusButton->setObjectName("PlusButton");
  PlusButton->setText(QStringLiteral("+"));
  PlusButton->setToolTip(Platform::UI::Tr("Overlay.Items.Drawings.CreateHint.title"));
  ExpandCollapseButton->setToolTip(Platform::UI::Tr("ProjectSidebar.expandCollapse"));
  ExpandCollapseButton->setAutoRaise(true);
  PlusButton->setAutoRaise(true);
  // Sized by their glyph, whatever padding the theme gives buttons.
  for (QToolButton* button : {ExpandCollapseButton, PlusButton}) button->setMinimumSize(28, 28);
  QFont font = TextBlock->font();
  font.setBold(true);
  TextBlock->setFont(font);
  // The layout belongs to this widget, so adding the three parentless widgets to it makes them
  // children of the header.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 4, 4);
  layout->addWidget(ExpandCollapseButton);
  // The stretch gives the title the spare width and keeps the plus button at the right end.
  layout->addWidget(TextBlock, 1);
  layout->addWidget(PlusButton);
  // The command is looked up at the click, so it can be set or replaced after construction; an
  // empty one is skipped.
  connect(ExpandCollapseButton, &QToolButton::clicked, this, [this] {
    if (_expandCollapse) _expandCollapse();
  });
  connect(PlusButton, &QToolButton::clicked, this, [this] {
    if (_plus) _plus();
  });
  // Gives the arrow button its first arrow.
  SetIsExpanded(true);
}

// Runs no command, so the owner can call it from its own change notification without starting
// another toggle.
void ProjectMenuHeader::SetIsExpanded(bool value) {
  _isExpanded = value;
  ExpandCollapseButton->setArrowType(value ? Qt::DownArrow : Qt::RightArrow);
}

void ProjectMenuHeader::SetExpandCollapseButtonVisible(bool visible) { ExpandCollapseButton->setVisible(visible); }

void ProjectMenuHeader::SetPlusButtonAutomationID(const std::string& id) {
  // Goes to the accessible name; the object name stays "PlusButton".
  PlusButton->setAccessibleName(QString::fromStdString(id));
}

void ProjectMenuHeader::SetText(const std::string& text) { TextBlock->setText(QString::fromStdString(text)); }

}  // namespace Korvane::ProjectSidebar
