/*
 * Lets the user choose between two stripe directions or end the analysis, and reports either
 * through one apply callback. An index ties everything together: 0 is horizontal and 1 vertical in
 * the direction data, in the button array and in the button group's ids. The chosen direction is
 * kept beside the checked button, and a change from code updates both without reporting, because
 * just a click leads to the handler.
 */
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/ZebraControl.h"

#include <QHBoxLayout>

#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

using Foundation::EnumImageType;
using Platform::UI::Tr;

// The order of the two entries is fixed by Select, which checks button 0 for horizontal, and by
// the loop below, which uses the index as the button's group id. Swapping the entries alone would
// make a click report the opposite direction.
ZebraControl::ZebraControl(QWidget* parent)
    : QWidget(parent),
      _zebraDirections{{{Foundation::ThemedImageConfiguration("zebraOrientation_horizontal", EnumImageType::DarkLight), true},
                        {Foundation::ThemedImageConfiguration("zebraOrientation_vertical", EnumImageType::DarkLight), false}}} {
  setObjectName("ZebraControl");
  BackgroundBorder = new BubbleBackground(this);
  BackgroundBorder->setObjectName("BackgroundBorder");
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(BackgroundBorder);

  Title = MakeBubbleText(BackgroundBorder, "Title");
  Title->setText(Tr("Overlay.InfoBubble.zebraAnalysis"));
  FitBubbleText(Title);
  ZebraDirectionGrid = new QWidget(BackgroundBorder);
  ZebraDirectionGrid->setObjectName("ZebraDirectionGrid");
  auto* directions = new QHBoxLayout(ZebraDirectionGrid);
  directions->setContentsMargins(0, 0, 0, 0);
  directions->setSpacing(4);
  const QString accent = Platform::UI::ApplicationStyle::Resource("SystemAccentColor").name();
  for (int i = 0; i < 2; ++i) {
    auto* button = new QToolButton(ZebraDirectionGrid);
    button->setObjectName(i == 0 ? "HorizontalDirection" : "VerticalDirection");
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(36, 36);
    // The unchecked button has a border of the same 2 pixels, only transparent, so checking it
    // changes the colour and not the geometry.
    button->setStyleSheet(QString("QToolButton { border: 2px solid transparent; border-radius: 6px; background: transparent; }"
                                  "QToolButton:checked { border-color: %1; }")
                              .arg(accent));
    auto* layout = new QHBoxLayout(button);
    // Of the button's 36 pixels, 6 go to the margin on either side, which leaves 24 for the icon.
    layout->setContentsMargins(6, 6, 6, 6);
    auto* image = new UI::Controls::ThemedImage(button);
    image->SetImageConfiguration(_zebraDirections[i].Configuration);
    // The image covers the middle of the button and would otherwise be the first to get the press
    // meant for it.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(image);
    _directionGroup.addButton(button, i);
    DirectionButtons[i] = button;
    directions->addWidget(button);
  }
  _directionGroup.setExclusive(true);
  Cancel = new BubbleIconButton("infoBubble_close", BackgroundBorder, 14);
  Cancel->setObjectName("Cancel");

  auto* row = new QHBoxLayout(BackgroundBorder);
  row->setContentsMargins(16, 6, 6, 6);
  row->setSpacing(10);
  row->addWidget(Title);
  row->addWidget(ZebraDirectionGrid);
  row->addWidget(Cancel, 0, Qt::AlignVCenter);

  // Shows the initial state: _isHorizontal starts as false, so button 1, vertical, is checked.
  Select(_isHorizontal);
  connect(&_directionGroup, &QButtonGroup::idClicked, this, &ZebraControl::OnDirectionPicked);
  connect(Cancel, &QToolButton::clicked, this, [this] {
    // The first false ends the analysis; the second merely fills the direction's place.
    // _isHorizontal and the checked button keep the last direction.
    if (_applySettings) InvokeGuarded([this] { _applySettings(false, false); });
  });
}

void ZebraControl::SetIsHorizontal(bool value) {
  _isHorizontal = value;
  Select(value);
}

// The group is exclusive, so checking one button unchecks the other. setChecked does not emit
// idClicked, which keeps a selection made from code out of OnDirectionPicked.
void ZebraControl::Select(bool horizontal) { DirectionButtons[horizontal ? 0 : 1]->setChecked(true); }

// A click on the direction already checked arrives here too: IsHorizontalChanged then stays quiet,
// but the settings are applied again with (true, horizontal).
void ZebraControl::OnDirectionPicked(int index) {
  const bool horizontal = _zebraDirections[static_cast<std::size_t>(index)].IsZebraDirectionHorizontal;
  if (horizontal != _isHorizontal) {
    // Stored before the notification, so a listener that reads IsHorizontal or writes the value
    // back through SetIsHorizontal meets the new direction.
    _isHorizontal = horizontal;
    if (IsHorizontalChanged) IsHorizontalChanged(horizontal);
  }
  if (_applySettings) InvokeGuarded([this, horizontal] { _applySettings(true, horizontal); });
}

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
