/*
 * Provides a titled frame around a content widget, with either a back button or a Done footer, and
 * a page that wraps this frame. The outline applies each setting at once. The page instead stores
 * its settings until the first polish event, when Bind hands them all to the outline; from then on
 * its setters do both. Either button leads to the same Dismissed event, so a listener is not told
 * which one was pressed.
 */
#include "UI.Controls/PropertiesPage.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "UI.Controls/BackButton.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

namespace {
// Taken once, when the class is first used.
const std::string& DefaultTitle() {
  static const std::string title = Tr("Visualization.Common.Properties.title").toStdString();
  return title;
}
const std::string& DefaultDoneText() {
  static const std::string text = Tr("General.done").toStdString();
  return text;
}
}  // namespace

// Most child widgets start without a parent; adding them to layouts installed on the outline or
// its footer gives them one, and with it an owner.
PropertiesPageOutline::PropertiesPageOutline(QWidget* parent)
    : QWidget(parent),
      _doneButton(new QPushButton),
      _backButton(new BackButton),
      _footer(new QFrame),
      titleText(new QLabel),
      _title(DefaultTitle()),
      _doneButtonText(DefaultDoneText()),
      _contentHost(new QVBoxLayout) {
  setObjectName("PropertiesPageOutline");
  _doneButton->setObjectName("doneButton");
  _backButton->setObjectName("backButton");
  _footer->setObjectName("footer");
  titleText->setObjectName("titleText");
  titleText->setTextFormat(Qt::PlainText);
  QFont titleFont = titleText->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
  titleFont.setWeight(QFont::DemiBold);
  titleText->setFont(titleFont);
  _backButton->SetIsCompact(false);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(8, 8, 16, 4);
  header->setSpacing(4);
  header->addWidget(_backButton);
  header->addWidget(titleText, 1);
  _contentHost->setContentsMargins(16, 8, 16, 8);
  auto* footerLayout = new QHBoxLayout(_footer);
  footerLayout->setContentsMargins(16, 8, 16, 16);
  footerLayout->addWidget(_doneButton);
  _doneButton->setMinimumHeight(32);
  _doneButton->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(header);
  // The content takes all spare height, which holds the header at the top and the footer at the
  // bottom.
  layout->addLayout(_contentHost, 1);
  layout->addWidget(_footer);

  connect(_doneButton, &QPushButton::clicked, this, [this] { Dismissed(); });
  connect(_backButton, &QAbstractButton::clicked, this, [this] { Dismissed(); });
  // Pushes the defaults from the initialiser list into the widgets. The argument is a by-value
  // copy, so the setter can move it back into the same field.
  SetTitle(_title);
  SetDoneButtonText(_doneButtonText);
  UpdateButtons();
}

// Removing a widget from the layout neither hides nor deletes it: the previous content stays a
// child of the outline, and whoever supplied it must hide, move or delete it. Null just empties
// the place.
void PropertiesPageOutline::SetPageContent(QWidget* value) {
  if (_pageContent == value) return;
  if (_pageContent) _contentHost->removeWidget(_pageContent);
  _pageContent = value;
  if (value) _contentHost->addWidget(value);
}

void PropertiesPageOutline::SetTitle(std::optional<std::string> value) {
  _title = std::move(value);
  titleText->setText(QString::fromStdString(_title.value_or("")));
  // An unset title and an empty one are treated alike: the label is hidden, so it takes no room in
  // the header.
  titleText->setVisible(_title && !_title->empty());
}

void PropertiesPageOutline::SetDoneButtonText(std::string value) {
  _doneButtonText = std::move(value);
  _doneButton->setText(QString::fromStdString(_doneButtonText));
}

void PropertiesPageOutline::SetDismissalMode(Controls::DismissalMode value) {
  _dismissalMode = value;
  UpdateButtons();
}

void PropertiesPageOutline::SetCornerRadius(int value) {
  _cornerRadius = value;
  // The radius is used only while painting, so a repaint is enough and no new layout is needed.
  update();
}

// At most one of the two ways out is visible; a mode that is neither Done nor Back hides both.
void PropertiesPageOutline::UpdateButtons() {
  _footer->setVisible(_dismissalMode == Controls::DismissalMode::Done);
  _backButton->setVisible(_dismissalMode == Controls::DismissalMode::Back);
}

void PropertiesPageOutline::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  // The half-pixel inset centres the one-pixel border on the pixel grid and keeps it inside the
  // widget.
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _cornerRadius, _cornerRadius);
  painter.fillPath(outline, palette().color(QPalette::Base));
  QColor border = palette().color(QPalette::WindowText);
  // 40 of 255 is about 16% opacity, which turns the text colour into a faint line that suits light
  // and dark palettes.
  border.setAlpha(40);
  painter.setPen(border);
  painter.drawPath(outline);
}

// Dismissed is initialised from the outline's event, so _pageOutline must be declared before it in
// the class.
PropertiesPage::PropertiesPage(QWidget* parent)
    : Page(parent), _pageOutline(new PropertiesPageOutline(this)), Dismissed(_pageOutline->Dismissed) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_pageOutline);
}

bool PropertiesPage::event(QEvent* event) {
  // The first polish comes just before the page is first shown.
  if (event->type() == QEvent::Polish && !_bound) Bind();
  return Page::event(event);
}

// Replaces the outline's own defaults with the page's values, including those nobody set. That is
// why a page without a title does not show the outline's default one.
void PropertiesPage::Bind() {
  _bound = true;
  _pageOutline->SetPageContent(_pageContentValue);
  _pageOutline->SetTitle(_titleValue);  // an unset title shows none
  _pageOutline->SetDismissalMode(_dismissalModeValue);
  _pageOutline->SetCornerRadius(_cornerRadiusValue);
}

// Before binding, only the latest widget is remembered. One replaced by then remains a child of
// the page and is not passed to the outline.
void PropertiesPage::SetPageContent(QWidget* value) {
  _pageContentValue = value;
  if (_bound) _pageOutline->SetPageContent(value);
  else if (value) value->setParent(this);  // the page keeps it until the outline shows it
}

void PropertiesPage::SetTitle(std::optional<std::string> value) {
  _titleValue = std::move(value);
  if (_bound) _pageOutline->SetTitle(_titleValue);
}

void PropertiesPage::SetDismissalMode(Controls::DismissalMode value) {
  _dismissalModeValue = value;
  if (_bound) _pageOutline->SetDismissalMode(value);
}

void PropertiesPage::SetCornerRadius(int value) {
  _cornerRadiusValue = value;
  if (_bound) _pageOutline->SetCornerRadius(value);
}

}  // namespace Korvane::UI::Controls
