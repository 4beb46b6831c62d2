/*
 * Builds message bubbles out of the same parts: a background button that fills the control, a text
 * label on it and, in some, an icon or a button beside the label. A constructor creates the
 * background first, parents the content to it and hands both to the layout helper, which may run
 * just once per control. Texts set later are fitted again after the change. Clicks go to a stored
 * callback that is looked up at the moment of the click, so it may be set or replaced after
 * construction.
 */
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/MessageControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

using Platform::UI::ApplicationStyle;
using Platform::UI::Tr;

namespace {

// The control's one child is its background; the background lays out the content.
QHBoxLayout* Frame(QWidget* control, BubbleBackground* border, QMargins padding = {16, 10, 16, 10}) {
  // Creating a layout with a widget as its parent installs it as that widget's layout, and a
  // widget holds just one. A class derived from a framed control must therefore not call Frame
  // again: OnboardingControl and AlertControl rely on the call in their base.
  auto* outer = new QHBoxLayout(control);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(border);
  auto* inner = new QHBoxLayout(border);
  // The order is left, top, right, bottom: {16, 6, 6, 6} leaves 16 pixels before the text and 6 on
  // the other sides.
  inner->setContentsMargins(padding);
  inner->setSpacing(10);
  return inner;
}

// Called from the initialiser lists, where the QWidget base is already built and can take a child.
// The background therefore exists before a constructor body parents the text to it.
BubbleBackground* Background(QWidget* control, bool inverse = false) {
  auto* border = new BubbleBackground(control, inverse);
  border->setObjectName("Border");
  return border;
}

}  // namespace

FeedbackErrorControl::FeedbackErrorControl(QWidget* parent) : QWidget(parent), Border(Background(this)) {
  setObjectName("FeedbackErrorControl");
  TextBlock = MakeBubbleText(Border, "TextBlock");
  Frame(this, Border)->addWidget(TextBlock);
}

// The fit depends on the label as it stands, so it comes after the new text is in place.
void FeedbackErrorControl::SetText(const std::string& text) { TextBlock->setText(QString::fromStdString(text));
  FitBubbleText(TextBlock); }

// The base constructor has already built the whole bubble under its own object name; the name set
// here replaces it, so a lookup or style rule by name sees the derived control.
OnboardingControl::OnboardingControl(QWidget* parent) : FeedbackErrorControl(parent) { setObjectName("OnboardingControl"); }

AlertControl::AlertControl(QWidget* parent) : FeedbackErrorControl(parent) {
  setObjectName("AlertControl");
  Border->setCursor(Qt::PointingHandCursor);
  // The lambda captures the control and not the callback, so it reads whatever SetClosed stored
  // last. With the control as context, the connection ends when the control is destroyed.
  connect(Border, &QAbstractButton::clicked, this, [this] { InvokeGuarded(_closed); });
}

AlertWithButtonControl::AlertWithButtonControl(QWidget* parent) : QWidget(parent), Border(Background(this)) {
  setObjectName("AlertWithButtonControl");
  TextBlock = MakeBubbleText(Border, "TextBlock");
  Button = new QPushButton(Border);
  Button->setObjectName("Button");
  Button->setProperty("accent", true);
  Button->setCursor(Qt::PointingHandCursor);
  auto* row = Frame(this, Border, {16, 8, 8, 8});
  // The text has stretch 1 and the button 0, so extra width goes to the text and the button stays
  // at the right edge.
  row->addWidget(TextBlock, 1);
  row->addWidget(Button, 0, Qt::AlignVCenter);
  connect(Button, &QPushButton::clicked, this, [this] { InvokeGuarded(_clicked); });
}

void AlertWithButtonControl::SetText(const std::string& text) { TextBlock->setText(QString::fromStdString(text));
  FitBubbleText(TextBlock); }
void AlertWithButtonControl::SetButtonText(const std::string& text) { Button->setText(QString::fromStdString(text)); }

ClosableMessageControl::ClosableMessageControl(QWidget* parent) : QWidget(parent), Border(Background(this)) {
  setObjectName("ClosableMessageControl");
  TextBlock = MakeBubbleText(Border, "TextBlock");
  CloseButton = new BubbleIconButton("infoBubble_close", Border, 14);
  CloseButton->setObjectName("CloseButton");
  auto* row = Frame(this, Border, {16, 6, 6, 6});
  row->addWidget(TextBlock, 1);
  row->addWidget(CloseButton, 0, Qt::AlignVCenter);
  connect(CloseButton, &QToolButton::clicked, this, [this] { InvokeGuarded(_closed); });
}

void ClosableMessageControl::SetText(const std::string& text) { TextBlock->setText(QString::fromStdString(text));
  FitBubbleText(TextBlock); }

InverseThemeMessageControl::InverseThemeMessageControl(QWidget* parent)
    : QWidget(parent), Border(Background(this, true)) {
  setObjectName("InverseThemeMessageControl");
  Border->setCursor(Qt::PointingHandCursor);
  Image = new UI::Controls::ThemedImage(Border);
  Image->setObjectName("Image");
  Image->setFixedSize(18, 18);
  // The icon lies on top of the background, whose clicked signal is the tap; letting mouse events
  // through makes a press on the icon count as well.
  Image->setAttribute(Qt::WA_TransparentForMouseEvents);
  TextBlock = MakeBubbleText(Border, "TextBlock");
  auto* row = Frame(this, Border, {12, 8, 16, 8});
  row->addWidget(Image, 0, Qt::AlignVCenter);
  row->addWidget(TextBlock, 1);
  connect(Border, &QAbstractButton::clicked, this, [this] { InvokeGuarded(_tapped); });
}

void InverseThemeMessageControl::SetText(const std::string& text) { TextBlock->setText(QString::fromStdString(text));
  FitBubbleText(TextBlock); }
void InverseThemeMessageControl::SetThemedImage(std::optional<Foundation::ThemedImageConfiguration> image) {
  Image->SetImageConfiguration(std::move(image));
}

SectionViewSwitchControl::SectionViewSwitchControl(QWidget* parent) : QWidget(parent), Border(Background(this)) {
  setObjectName("SectionViewSwitchControl");
  TextBlock = MakeBubbleText(Border, "TextBlock");
  // Set before the text, so that the label reads the runs as markup and does not have to guess the
  // format from their content.
  TextBlock->setTextFormat(Qt::RichText);
  TextBlock->setText(SectionViewRuns(Tr("Overlay.InfoBubble.sectionviewInfo"), Tr("Overlay.InfoBubble.SectionviewInfo.tappableTurnOff")));
  FitBubbleText(TextBlock);
  CloseButton = new BubbleIconButton("infoBubble_close", Border, 14);
  CloseButton->setObjectName("CloseButton");
  auto* row = Frame(this, Border, {16, 6, 6, 6});
  row->addWidget(TextBlock, 1);
  row->addWidget(CloseButton, 0, Qt::AlignVCenter);
  connect(CloseButton, &QToolButton::clicked, this, [this] { InvokeGuarded(_closed); });
}

// For the text "View on. Turn off" and the part "turn off", the match is at 9: "View on. " stays
// plain, "Turn off" is coloured and nothing follows. The part is cut from the text, so it keeps
// the text's own capitals although the search ignores case.
QString SectionViewSwitchControl::SectionViewRuns(const QString& text, const QString& tappablePart) {
  // An empty part has to be refused here, because indexOf would find it at 0 and the result would
  // hold an empty span.
  if (tappablePart.isEmpty() || tappablePart.size() > text.size()) return {};
  const auto at = text.indexOf(tappablePart, 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const QString before = text.left(at), part = text.mid(at, tappablePart.size()), after = text.mid(at + tappablePart.size());
  QString runs;
  // The pieces are escaped one by one, after the cut: escaping the whole text first would shift
  // the match position, and without it a "<" or "&" in a translation would be read as markup.
  if (!before.isEmpty()) runs += before.toHtmlEscaped();
  // Both values go into one arg call, which fills the places in a single pass, so a "%1" inside
  // the part is not replaced in turn.
  runs += QString("<span style=\"color:%1\">%2</span>").arg(ApplicationStyle::Resource("Blue10").name(), part.toHtmlEscaped());
  if (!after.isEmpty()) runs += after.toHtmlEscaped();
  return runs;
}

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
