/*
 * Shows a title with a description that can be folded away, and animates the background when the
 * content changes size. Whether it is expanded is kept in the user preferences and not in the
 * control, so a new bubble opens the way the last one was left. A click on the chevron flips the
 * preference and the description's visibility. The layout then resizes the content, and the event
 * filter answers that resize by updating the chevron and starting the animation.
 */
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/InstructionControl.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QResizeEvent>
#include <QVariantAnimation>

#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/UIHelper.h"
#include "UI.Controls/SymbolTextBlock.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

using Platform::UI::AnimationCreator;
using Platform::UI::ApplicationStyle;
using Preferences::UserPreferences;

InstructionControl::InstructionControl(QWidget* parent) : QWidget(parent) {
  setObjectName("InstructionControl");
  BackgroundBorder = new BubbleBackground(this);
  BackgroundBorder->setObjectName("BackgroundBorder");
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(BackgroundBorder);

  ContentGrid = new QWidget(BackgroundBorder);
  ContentGrid->setObjectName("ContentGrid");
  auto* frame = new QHBoxLayout(BackgroundBorder);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(ContentGrid);

  auto* grid = new QGridLayout(ContentGrid);
  grid->setContentsMargins(16, 10, 6, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  TitleTextBlock = new UI::Controls::SymbolTextBlock(ContentGrid);
  TitleTextBlock->setObjectName("TitleTextBlock");
  // The block builds its runs from its own font, not its label's.
  QFont strong = TitleTextBlock->font();
  strong.setWeight(QFont::DemiBold);
  TitleTextBlock->setFont(strong);
  TitleTextBlock->textBlock->setWordWrap(true);
  TitleTextBlock->textBlock->setMaximumWidth(kBubbleMaxTextWidth);
  DescriptionTextBlock = MakeBubbleText(ContentGrid, "DescriptionTextBlock");
  Chevron = new BubbleIconButton(kCollapseChevron, ContentGrid, 14);
  Chevron->setObjectName("Chevron");
  grid->addWidget(TitleTextBlock, 0, 0, Qt::AlignVCenter);
  grid->addWidget(Chevron, 0, 1, Qt::AlignTop);
  grid->addWidget(DescriptionTextBlock, 1, 0, 1, 1);

  DescriptionTextBlock->setVisible(UserPreferences::ShowAllDetailsInInfoBubble());
  UpdateChevron();
  connect(Chevron, &QToolButton::clicked, this, [this] { SetIsExpanded(!IsExpanded()); });
  // The filter reports size changes of the content grid, so no subclass of it is needed.
  ContentGrid->installEventFilter(this);
}

void InstructionControl::SetTitle(const std::string& title) {
  TitleTextBlock->SetText(title);
  // Measures the text just set, so it has to follow SetText.
  FitBubbleText(TitleTextBlock->textBlock);
}

void InstructionControl::SetDescription(std::optional<std::string> description) {
  // Compared before the move below overwrites the old description.
  const bool changed = description != _description;
  _description = std::move(description);
  // An empty string still counts as a description here; only a missing value takes the other
  // branch.
  if (_description) {
    DescriptionTextBlock->setText(QString::fromStdString(*_description));
    FitBubbleText(DescriptionTextBlock);
  } else if (changed) {
    DescriptionTextBlock->setVisible(false);
    Chevron->setVisible(false);
  }
}

bool InstructionControl::IsExpanded() const { return UserPreferences::ShowAllDetailsInInfoBubble(); }

void InstructionControl::SetIsExpanded(bool value) {
  // Setting the current value again neither writes the preference nor touches the layout.
  if (value == IsExpanded()) return;
  UserPreferences::SetShowAllDetailsInInfoBubble(value);
  // The chevron's icon is not changed here: showing or hiding the text resizes the content, and
  // OnContentSizeChanged updates it then.
  DescriptionTextBlock->setVisible(value);
}

// The icon stands for what a click will do, so an expanded bubble shows the collapse chevron.
void InstructionControl::UpdateChevron() { Chevron->SetIconName(IsExpanded() ? kCollapseChevron : kExpandChevron); }

bool InstructionControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ContentGrid && event->type() == QEvent::Resize) {
    auto* resize = static_cast<QResizeEvent*>(event);
    OnContentSizeChanged(resize->oldSize(), resize->size());
  }
  // The base filter returns false, so the content grid still receives its own event.
  return QWidget::eventFilter(watched, event);
}

void InstructionControl::OnContentSizeChanged(QSize previous, QSize size) {
  UpdateChevron();
  // The first layout is no change of size.
  if (!previous.isValid() || previous.width() <= 0 || !isVisible() || size.isEmpty()) return;
  // Stopping an animation early does not emit finished, so the reset below does not run and the
  // new group takes over the scales from its own start values.
  if (_resize) _resize->stop();
  // The background grows from the old size into the new one about its top centre, square
  // cornered while it moves; the chevron glides from where it was.
  BackgroundBorder->SetCornerRadius(0);
  auto* group = new QParallelAnimationGroup(this);
  // The background is laid out around the content without margins, so the content's ratio fits it
  // too. Growing from 200 to 400 wide starts at a scale of 0.5, which draws the old width inside
  // the new one.
  group->addAnimation(AnimationCreator::CreateDoubleAnimation(BackgroundBorder, "scaleX", double(previous.width()) / size.width(),
                                                              1.0, kResizeDurationMs));
  group->addAnimation(AnimationCreator::CreateDoubleAnimation(BackgroundBorder, "scaleY",
                                                              double(previous.height()) / size.height(), 1.0, kResizeDurationMs));
  auto* glide = new QVariantAnimation(group);
  // The offset from the new place back to the old one, as the shape is centred. From 300 by 40 to
  // 400 by 100 it is -50 and -30, so the chevron starts up and to the left.
  const QPoint shift((previous.width() - size.width()) / 2, (previous.height() - size.height()) / 2);
  glide->setStartValue(QPointF(shift));
  glide->setEndValue(QPointF(0, 0));
  glide->setDuration(kResizeDurationMs);
  QPointer<BubbleIconButton> chevron = Chevron;
  // The offsets are added to this fixed position, so the final offset of zero puts the chevron
  // exactly here.
  const QPoint home = Chevron->pos();
  connect(glide, &QVariantAnimation::valueChanged, this, [chevron, home](const QVariant& offset) {
    if (chevron) chevron->move(home + offset.toPointF().toPoint());
  });
  group->addAnimation(glide);
  // Restores the resting state once the animation has run to its end. The layout is invalidated
  // because the chevron was moved by hand, outside the layout's control.
  connect(group, &QAbstractAnimation::finished, this, [this] {
    BackgroundBorder->SetScaleX(1);
    BackgroundBorder->SetScaleY(1);
    BackgroundBorder->SetCornerRadius(ApplicationStyle::kGenericCornerRadius);
    if (auto* layout = ContentGrid->layout()) layout->invalidate();
  });
  _resize = group;
  // The group deletes itself when it stops, and its animations go with it as its children.
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
