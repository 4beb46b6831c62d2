/*
 * Shows a card's sub-links in a dialog and performs the action of the link that is pressed. The
 * dialog's constructor builds everything from its own copy of the card: the picture and texts on
 * top, then one block per section with a SubLinkItem per link. A press travels from the item's
 * Pressed event through the dialog's subscription to OnSectionContentPointerPressed, which starts
 * the action and leaves the dialog open.
 */
#include "Korvane/Dashboard/SubLinksDialog.h"

#include <stdexcept>

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "AppLogic/Dashboard/DashboardActionExtension.h"
#include "Korvane/Dashboard/LearnItemCard.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Dashboard {

namespace {

constexpr int kDialogContentWidth = 480;
constexpr QSize kLinkImageSize(96, 54);

QString TextOf(const std::optional<DashboardLocalizableString>& text) {
  return text ? QString::fromStdString(text->LocalizedString()) : QString();
}

// The picture covering `size` with rounded corners; null without one.
QPixmap Rounded(const QPixmap& picture, QSize size, qreal dpr) {
  if (picture.isNull()) return {};
  // The pixmap is made in device pixels while the painter works in logical ones: at a ratio of 2,
  // a 96 x 54 picture gets 192 x 108 pixels. The ratio has to be set before the painter starts.
  QPixmap out(size * dpr);
  out.setDevicePixelRatio(dpr);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
  painter.setClipPath(clip);
  // Scales until both sides are covered; the excess is cut off. A 400 x 400 picture for 96 x 54
  // becomes 96 x 96 and starts at y = 54 - 96 = -42, losing its top 42 rows. A 300 x 100 one
  // becomes 162 x 54 and starts at x = -33, losing 33 columns on either side.
  const QSize scaled = picture.size().scaled(size, Qt::KeepAspectRatioByExpanding);
  // Cut from the top: the artwork keeps its subject low, below the card's texts.
  painter.drawPixmap(QRect(QPoint((size.width() - scaled.width()) / 2, size.height() - scaled.height()), scaled), picture);
  return out;
}

QLabel* MakeImage(const std::string& imageName, QSize size, QWidget* parent) {
  auto* image = new QLabel(parent);
  image->setFixedSize(size);
  const auto picture = Rounded(LearnItemCard::ImageFor(imageName), size, parent->devicePixelRatioF());
  image->setPixmap(picture);
  image->setVisible(!picture.isNull());  // an item without an image shows none
  return image;
}

}  // namespace

// Reads _link from here on, since the parameter has been moved from. The picture spans both rows,
// and the title and subtitle are aligned towards each other so that they meet beside its middle.
SubLinkItem::SubLinkItem(DashboardModalItem link, QWidget* parent) : QWidget(parent), _link(std::move(link)) {
  setObjectName("SubLink");
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(2);
  Image = MakeImage(_link.ImageName, kLinkImageSize, this);
  Image->setObjectName("Image");
  grid->addWidget(Image, 0, 0, 2, 1, Qt::AlignVCenter);
  TitleText = new QLabel(TextOf(_link.Title), this);
  TitleText->setObjectName("TitleText");
  TitleText->setProperty("textRole", "sectionTitle");
  TitleText->setWordWrap(true);
  // Plain text keeps the label from taking a title that looks like markup for rich text.
  TitleText->setTextFormat(Qt::PlainText);
  SubtitleText = new QLabel(TextOf(_link.Subtitle), this);
  SubtitleText->setObjectName("SubtitleText");
  SubtitleText->setProperty("textRole", "caption");
  SubtitleText->setWordWrap(true);
  SubtitleText->setTextFormat(Qt::PlainText);
  grid->addWidget(TitleText, 0, 1, Qt::AlignBottom);
  grid->addWidget(SubtitleText, 1, 1, Qt::AlignTop);
  grid->setColumnStretch(1, 1);
}

void SubLinkItem::mousePressEvent(QMouseEvent* event) {
  // Other buttons go to the base class, which ignores the press and so lets it pass to the parent.
  // The left one acts on the press itself, not on the release.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  Pressed.Raise(_link);
}

void SubLinkItem::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
}

void SubLinkItem::leaveEvent(QEvent*) {
  _hovered = false;
  update();
}

void SubLinkItem::paintEvent(QPaintEvent*) {
  if (!_hovered) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor hover = palette().color(QPalette::Text);
  hover.setAlpha(20);
  painter.setPen(Qt::NoPen);
  painter.setBrush(hover);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

SubLinksDialog::SubLinksDialog(DashboardContentItem parentCard) : _parentCard(std::move(parentCard)) {
  if (!_parentCard.ModalContent) throw std::invalid_argument("a sub-links dialog needs a card with modal content");
  auto* content = new QWidget();
  content->setFixedWidth(kDialogContentWidth);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // 480 * 5 / 12 is worked out from the left and gives 200; 5 / 12 on its own would be 0 in whole
  // numbers.
  CardImage = MakeImage(_parentCard.ImageName, QSize(kDialogContentWidth, kDialogContentWidth * 5 / 12), content);
  CardImage->setObjectName("CardImage");
  layout->addWidget(CardImage);
  layout->addSpacing(8);
  TitleText = new QLabel(TextOf(_parentCard.Title), content);
  TitleText->setObjectName("CardTitleText");  // the base's own title block is "TitleText"
  TitleText->setProperty("textRole", "dialogTitle");
  TitleText->setWordWrap(true);
  TitleText->setTextFormat(Qt::PlainText);
  layout->addWidget(TitleText);
  SubtitleText = new QLabel(TextOf(_parentCard.Subtitle), content);
  SubtitleText->setObjectName("CardSubtitleText");
  SubtitleText->setWordWrap(true);
  SubtitleText->setTextFormat(Qt::PlainText);
  layout->addWidget(SubtitleText);
  layout->addSpacing(8);

  SubLinksScroller = new QScrollArea(content);
  SubLinksScroller->setObjectName("SubLinksScroller");
  SubLinksScroller->setWidgetResizable(true);
  SubLinksScroller->setFrameShape(QFrame::NoFrame);
  SubLinksScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SubLinksScroller->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget#SubLinksList { background: transparent; }");
  SubLinksList = new QWidget();
  SubLinksList->setObjectName("SubLinksList");
  auto* sections = new QVBoxLayout(SubLinksList);
  sections->setContentsMargins(0, 0, 0, 0);
  sections->setSpacing(12);
  for (const auto& section : _parentCard.ModalContent->Sections) {
    auto* sectionView = new QWidget(SubLinksList);
    sectionView->setObjectName("Section");
    auto* stack = new QVBoxLayout(sectionView);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto* header = new QLabel(TextOf(section.Title), sectionView);
    header->setObjectName("SectionHeader");
    header->setProperty("textRole", "sectionTitle");
    header->setTextFormat(Qt::PlainText);
    header->setContentsMargins(8, 0, 0, 2);
    stack->addWidget(header);
    OnSectionHeaderLoaded(header);
    SectionHeaders.push_back(header);
    for (const auto& link : section.Items) {
      auto* item = new SubLinkItem(link, sectionView);
      _subscriptions.push_back(item->Pressed.Subscribe([this](const DashboardModalItem& l) { OnSectionContentPointerPressed(l); }));
      stack->addWidget(item);
      Links.push_back(item);
    }
    sections->addWidget(sectionView);
  }
  sections->addStretch(1);
  SubLinksScroller->setWidget(SubLinksList);
  // Short lists take their own height; long ones scroll inside the dialog.
  SubLinksScroller->setMinimumHeight(std::min(SubLinksList->sizeHint().height(), 320));
  // Sets the upper end of the range: a list 150 high may take 150 to 320, one 900 high 320 to 900,
  // and it scrolls when it gets less than its full height.
  SubLinksScroller->setMaximumHeight(std::max(SubLinksList->sizeHint().height(), 320));
  layout->addWidget(SubLinksScroller, 1);
  SetContent(content);
  SetCloseButtonText(Platform::UI::Tr("General.cancel"));
}

std::string SubLinksDialog::GetImageUri(const std::string& imageName) { return LearnItemCard::GetImageUri(imageName); }

void SubLinksDialog::OnCancelClick() { Hide(); }

void SubLinksDialog::OnSectionHeaderLoaded(QLabel* sender) {
  if (sender) sender->setVisible(!sender->text().isEmpty());
}

// Takes the link by value: the coroutine can outlive the reference that the Pressed event passed
// in.
FireAndForget SubLinksDialog::OnSectionContentPointerPressed(DashboardModalItem link) {
  // A link without an action has nothing to perform. What the action asks of the UI (an
  // onboarding restart, the tutorial) does not apply here: the dialog stays open.
  if (!link.Action) co_return;
  // Copied out first: the arguments of one call have no fixed order of evaluation, so reading the
  // action in the same call that moves the link away could read an emptied one.
  auto action = *link.Action;
  co_await DashboardActionExtension::DoAction(std::move(action), _parentCard, std::move(link));
}

}  // namespace Korvane::Dashboard
