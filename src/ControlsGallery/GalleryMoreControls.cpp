// The gallery's second band: menu rows, small displays, panels, pages and the video player.

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ControlsGallery/ControlsGallery.h"
#include "ControlsGallery/GalleryDialogs.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/DimOverlayControl.h"
#include "UI.Controls/FlipViewWithoutUserControls.h"
#include "UI.Controls/ImageButton.h"
#include "UI.Controls/KeyboardInputDisplay.h"
#include "UI.Controls/KorvaButtonSeparator.h"
#include "UI.Controls/KorvaButtonWithToggleSwitch.h"
#include "UI.Controls/MoreButton.h"
#include "UI.Controls/Panels.h"
#include "UI.Controls/PromotionBadge.h"
#include "UI.Controls/PropertiesPage.h"
#include "UI.Controls/RotatingIcon.h"
#include "UI.Controls/SeparatedItemsControl.h"
#include "UI.Controls/SubtitleControl.h"
#include "UI.Controls/SymbolTextBlock.h"
#include "UI.Controls/TextBlockWithCenterEllipsis.h"
#include "UI.Controls/Video/VideoPlayerControls.h"
#include "UI.Controls/Video/VideoPlayerWithCustomSubtitle.h"

namespace Korvane::ControlsGallery {

using namespace Korvane::UI::Controls;

namespace {

// Stacks the widgets from top to bottom in the order given and takes them over as children. The
// stretch at the end absorbs spare height, so a short column stays at the top of its grid cell
// instead of spreading out. The margins are zero because the grid around it already sets the
// spacing.
QWidget* Column(std::initializer_list<QWidget*> widgets) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  for (QWidget* w : widgets) layout->addWidget(w);
  layout->addStretch(1);
  return column;
}

QLabel* Caption(const QString& text) {
  auto* label = new QLabel(text);
  // A palette role instead of a fixed colour, so the caption follows the theme.
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

QLabel* Chip(const QString& text) {
  auto* chip = new QLabel(text);
  chip->setAlignment(Qt::AlignCenter);
  // The border colour is also taken from the palette; the selector limits the style to labels.
  chip->setStyleSheet("QLabel { border: 1px solid palette(mid); border-radius: 4px; padding: 2px 8px; }");
  return chip;
}

// A small picture for the image button: a cube outline in the theme's text colour.
QPixmap CubePicture(const QColor& ink) {
  QPixmap picture(64, 64);
  // A new QPixmap has undefined contents, so it must be cleared before the painter starts on it.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The top face is a diamond and each upright runs 24 down from one of its three front corners,
  // for example from (8, 20) to (8, 44). The outline spans 8 to 56 both ways, so half of the 4
  // wide pen still leaves 6 pixels free at the edges of the 64 pixel picture. No brush is set, so
  // the faces stay transparent.
  const QPointF top[] = {{32, 8}, {56, 20}, {32, 32}, {8, 20}};
  painter.drawPolygon(top, 4);
  painter.drawLine(QPointF(8, 20), QPointF(8, 44));
  painter.drawLine(QPointF(56, 20), QPointF(56, 44));
  painter.drawLine(QPointF(32, 32), QPointF(32, 56));
  painter.drawLine(QPointF(8, 44), QPointF(32, 56));
  painter.drawLine(QPointF(56, 44), QPointF(32, 56));
  return picture;
}

}  // namespace

// Lays out five columns in a single grid row and returns them in a widget without a parent, which
// the caller has to place or own. Add gives back a widget, so controls can be registered in the
// middle of a Column list. Rows that only group controls go in without Add, as their contents are
// registered one by one.
QWidget* ControlsGallery::MoreControls() {
  auto* band = new QWidget;
  auto* grid = new QGridLayout(band);
  grid->setContentsMargins(16, 0, 16, 12);
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(6);

  // Menu rows.
  auto* toggleRow = new KorvaButtonWithToggleSwitch;
  toggleRow->SetText("Snap to grid");
  toggleRow->SetIsToggleSwitchOn(true);
  auto* separator = new KorvaButtonSeparator;
  const Foundation::ThemedImageConfiguration sync("Sync", Foundation::EnumImageType::BaseOnly);
  auto* more = new MoreButton(std::make_shared<Helpers::ToolInformation>("Offset faces", sync), {}, nullptr, true);
  auto* moreDisabled = new MoreButton(std::make_shared<Helpers::ToolInformation>("Shell", sync), {}, nullptr, false);
  auto* imageButton = new ImageButton;
  // The picture is drawn once, with the text colour the palette has at this moment.
  imageButton->SetImage(CubePicture(palette().color(QPalette::WindowText)));
  imageButton->setFixedSize(44, 44);
  auto* toggle = new Platform::UI::ToggleSwitch;
  auto* buttonsRow = new QWidget;
  auto* buttonsLayout = new QHBoxLayout(buttonsRow);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  buttonsLayout->addWidget(Add("ImageButton", imageButton, false));
  buttonsLayout->addWidget(Add("ToggleSwitch", toggle, false));
  buttonsLayout->addStretch(1);
  auto* dim = new QWidget;
  auto* dimLabel = new QLabel("Saving the design", dim);
  // The dimmed content sits in a corner, above the overlay's ring in the middle: tall enough that
  // the ring leaves its text readable.
  dimLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  dimLabel->setMargin(4);
  auto* dimLayout = new QGridLayout(dim);
  dimLayout->setContentsMargins(0, 0, 0, 0);
  dimLayout->addWidget(dimLabel, 0, 0);
  // Shares cell (0, 0) with the label, so the two overlap. Siblings added later are stacked
  // higher, which puts the overlay above the text; swapping the two lines would turn that round.
  dimLayout->addWidget(new DimOverlayControl, 0, 0);
  dim->setMinimumHeight(104);
  grid->addWidget(Column({Caption("Menu rows"), Add("KorvaButtonWithToggleSwitch", toggleRow, true),
                          Add("KorvaButtonSeparator", separator, false), Add("MoreButton", more, true),
                          Add("MoreButtonDisabled", moreDisabled, false), buttonsRow, Caption("Dim overlay"),
                          Add("DimOverlayControl", dim, false)}),
                  0, 0);

  // Small displays.
  auto* symbols = new SymbolTextBlock;
  // The escapes are an arrow, the Command key sign and a check mark, so the text reads: Select →
  // Extrude ⌘E ✔.
  symbols->SetText("Select \u2192 Extrude \u2318E \u2714");
  auto* rotating = new RotatingIcon;
  rotating->SetImageConfigurationKey("Sync");
  rotating->SetIsRotating(true);
  rotating->setFixedSize(28, 28);
  auto* badge = new PromotionBadge;
  badge->SetText("New");
  badge->SetColor(Platform::UI::ApplicationStyle::Accent());
  auto* badges = new QWidget;
  auto* badgesLayout = new QHBoxLayout(badges);
  badgesLayout->setContentsMargins(0, 0, 0, 0);
  badgesLayout->addWidget(Add("RotatingIcon", rotating, false));
  badgesLayout->addWidget(Add("PromotionBadge", badge, true));
  badgesLayout->addStretch(1);
  auto* ellipsis = new TextBlockWithCenterEllipsis;
  ellipsis->SetText("Gearbox housing with mounting bracket rev-B.step");
  // The cap makes the file name too long for its line at usual font sizes; without it the column
  // could give the text enough room to show in full.
  ellipsis->setMaximumWidth(230);
  auto* placeholder = new TextBlockWithCenterEllipsis;
  // This one gets no text at all, so the placeholder is what it has to show.
  placeholder->SetPlaceholderText("Untitled design");
  QColor hint = palette().color(QPalette::WindowText);
  // 170 of 255 is two thirds opaque, a paler version of the window's text colour.
  hint.setAlpha(170);
  placeholder->SetPlaceholderForeground(hint);
  auto* keys = new KeyboardInputDisplay;
  // Must come before the key events are sent, and the matching clear after them: the loop relies
  // on the listeners being in place.
  keys->SetKeyPressListeners();
  // Ctrl held and Z pressed, as the tutorial would show them.
  for (int key : {int(Qt::Key_Control), int(Qt::Key_Z)}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    // sendEvent delivers before it returns, so the event may live on the stack; a posted event
    // would have to be on the heap. No release is sent for either key, and Control goes first, so
    // the pair reads as a held shortcut.
    QCoreApplication::sendEvent(keys, &press);
  }
  keys->ClearKeyPressListeners();
  grid->addWidget(Column({Caption("Small displays"), Add("SymbolTextBlock", symbols, true), badges,
                          Add("TextBlockWithCenterEllipsis", ellipsis, true),
                          Add("TextBlockWithCenterEllipsisPlaceholder", placeholder, true),
                          Add("KeyboardInputDisplay", keys, true)}),
                  0, 1);

  // Panels.
  auto* wrapHost = new QWidget;
  // The panel arranges the children of a host widget. The host is what gets registered and put in
  // the column, here and for the two panels that follow.
  auto* wrap = new UniformHeightWrapGrid(wrapHost);
  wrap->setContentsMargins(0, 0, 0, 0);
  wrap->SetSpacing(6);
  for (const char* text : {"Line", "Arc", "Rectangle", "Circle", "Spline", "Offset"}) wrap->addWidget(Chip(text));
  auto* alignHost = new QWidget;
  auto* align = new AlignableWrapPanel(alignHost);
  align->setContentsMargins(0, 0, 0, 0);
  align->SetHorizontalContentAlignment(PanelLayout::HorizontalAlignment::Center);
  for (const char* text : {"12 mm", "Length", "Parallel"}) align->addWidget(Chip(text));
  auto* uniformHost = new QWidget;
  auto* uniform = new UniformToMaxWidthPanel(uniformHost);
  uniform->setContentsMargins(0, 0, 0, 0);
  uniform->SetColumnSpacing(8);
  // Labels of two to six letters give the buttons different natural widths for the panel to work
  // on.
  for (const char* text : {"OK", "Apply", "Cancel"}) uniform->addWidget(new QPushButton(text));
  auto* separated = new SeparatedItemsControl;
  // Only the first row needs the item wrapper, because it has a header as well as content; the
  // other two go in as bare widgets.
  auto* header = new SeparatedItemsControlItem;
  header->SetHeader("Lighting");
  header->SetContent(new QLabel("Exposure 0.8"));
  separated->AddItem(header);
  separated->AddItem(new QLabel("Shadows on"));
  separated->AddItem(new QLabel("Ground reflection"));
  auto* dialogs = new QComboBox;
  // Filled from the same table that OpenDialog draws its names from, so each choice in the box is
  // a name it can look up.
  for (const auto& dialog : GalleryDialogs()) dialogs->addItem(dialog.name);
  auto* open = new QPushButton("Open dialog");
  // The choice is read at the click, not when the handler is made. The captured combo box sits in
  // the same row widget as the button, so the two go away together.
  connect(open, &QPushButton::clicked, this, [this, dialogs] { OpenDialog(dialogs->currentText()); });
  auto* dialogRow = new QWidget;
  auto* dialogLayout = new QHBoxLayout(dialogRow);
  dialogLayout->setContentsMargins(0, 0, 0, 0);
  dialogLayout->addWidget(dialogs, 1);
  dialogLayout->addWidget(open);
  grid->addWidget(Column({Caption("Panels"), Add("UniformHeightWrapGrid", wrapHost, true),
                          Add("AlignableWrapPanel", alignHost, true), Add("UniformToMaxWidthPanel", uniformHost, true),
                          Add("SeparatedItemsControl", separated, true), Caption("Dialogs"), dialogRow}),
                  0, 2);

  // Pages.
  auto* page = new PropertiesPage;
  page->SetTitle("Material");
  auto* pageContent = new QLabel("Brushed aluminium\nRoughness 0.35");
  page->SetPageContent(pageContent);
  page->SetCornerRadius(8);
  page->setMinimumHeight(130);
  auto* flip = new FlipViewWithoutUserControls;
  // One item per page, in the order they are to be turned.
  for (const char* text : {"Welcome to Korvane", "Sketch on any surface", "Push and pull"}) {
    auto* flipPage = new QLabel(text);
    flipPage->setAlignment(Qt::AlignCenter);
    flip->AddItem(flipPage);
  }
  flip->setMinimumHeight(40);
  grid->addWidget(Column({Caption("Properties page and flip view"), Add("PropertiesPage", page, true),
                          Add("FlipViewWithoutUserControls", flip, true)}),
                  0, 3);

  // The video player, without a video: its subtitle line and transport bar over the dark picture.
  auto* player = new Video::VideoPlayerWithCustomSubtitle;
  auto* controls = new Video::VideoPlayerControls(Video::EnumMaximizedModeBehavior::FullWindow);
  controls->SetCanClose(true);
  player->SetTransportControls(controls);
  player->ApplyTemplate();
  player->AddShadow();
  player->SetSubtitlePlacement(Video::SubtitlePlacement::Bottom);
  // The subtitle control is used straight from its accessor with no null check, so keep this after
  // ApplyTemplate and the other set-up calls.
  player->SubtitleControl()->SetText("Drag the arrow to extrude the face");
  player->setMinimumSize(300, 170);
  grid->addWidget(Column({Caption("Video player"), Add("VideoPlayerWithCustomSubtitle", player, true)}), 0, 4);
  // Equal stretch shares the width among the five columns, 0 to 4. A sixth needs a higher bound
  // here, or it gets no share of the spare width.
  for (int column = 0; column < 5; ++column) grid->setColumnStretch(column, 1);
  return band;
}

}  // namespace Korvane::ControlsGallery
