/*
 * Builds the loading overlay, keeps its texts, ring and buttons in step with the values its owner
 * sets, and paints the faded picture behind them. The picture passes through two stages:
 * LoadBackground decodes the file into one pixmap, and paintEvent scales and blends that into a
 * second one, which later paints copy. Both exist only between a show and the following hide, so
 * an address set on a hidden overlay is merely stored until showEvent loads it. Button clicks
 * leave through the overlay's two events.
 */
#include "UI.Controls/LoadingOverlayControl.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "AppLogic/UI.Controls/LoadingProgressText.h"
#include "ModelCore/Assets.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/VisualStateManager.h"

namespace Korvane::UI::Controls {

using Platform::UI::VisualStateManager;

// Members are initialised in declaration order, and DetailsPanel is declared before the two labels
// that take it as their parent.
LoadingOverlayControl::LoadingOverlayControl(QWidget* parent)
    : QWidget(parent),
      ProgressBar(new Platform::UI::ProgressRing(this)),
      ProgressLabel(new QLabel(this)),
      DetailsPanel(new QWidget(this)),
      _titleText(new QLabel(DetailsPanel)),
      _descriptionText(new QLabel(DetailsPanel)),
      _primaryButton(new QPushButton(this)),
      _cancelButton(new QPushButton(this)) {
  setObjectName("ProgressBarOverlay");
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setFixedSize(56, 56);
  ProgressLabel->setObjectName("ProgressLabel");
  DetailsPanel->setObjectName("DetailsPanel");
  setAttribute(Qt::WA_StyledBackground, false);
  setAutoFillBackground(false);
  VisualStateManager::DefineGroup(this, "PresentationModes", {"Normal", "Detailed"});

  // Plain text shows markup characters in a design's title or description literally instead of
  // rendering them.
  for (QLabel* label : {_titleText, _descriptionText, ProgressLabel}) {
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
  }
  // Scales the inherited size, so the title follows the application font: 10 points become 15.
  QFont titleFont = _titleText->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  titleFont.setBold(true);
  _titleText->setFont(titleFont);

  auto* details = new QVBoxLayout(DetailsPanel);
  details->setContentsMargins(0, 0, 0, 0);
  details->addWidget(_titleText);
  details->addWidget(_descriptionText);

  auto* buttons = new QHBoxLayout();
  // The stretches at both ends keep the buttons centred, also when only one of them is visible.
  buttons->addStretch(1);
  buttons->addWidget(_primaryButton);
  buttons->addWidget(_cancelButton);
  buttons->addStretch(1);
  // Matches the false defaults of the two visibility fields, so getters and widgets agree from the
  // start.
  _primaryButton->setVisible(false);
  _cancelButton->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(ProgressBar, 0, Qt::AlignHCenter);
  layout->addWidget(DetailsPanel);
  layout->addWidget(ProgressLabel);
  layout->addLayout(buttons);
  layout->addStretch(1);

  connect(_primaryButton, &QPushButton::clicked, this, [this] { PrimaryButtonClicked(); });
  connect(_cancelButton, &QPushButton::clicked, this, [this] { CancelClicked(); });
  // Runs the default state through the normal setter once the ring and label exist, so both start
  // out consistent with _progressState.
  SetProgressState(_progressState);
}

// The label text depends on _isPercentage, which is read here and whose own setter refreshes
// nothing; set it before the state it should apply to. An active ring at value 0 spins, one at
// value 30 shows its measure, and an inactive ring is not indeterminate whatever its value.
void LoadingOverlayControl::SetProgressState(const ModelCore::ProgressIndicatorState& value) {
  _progressState = value;
  auto ring = LoadingProgressText::Ring(value);
  ProgressBar->SetIsActive(ring.isActive);
  ProgressBar->SetValue(ring.value);
  // Busy without a measure: spin rather than show an empty ring.
  ProgressBar->SetIsIndeterminate(ring.isActive && ring.value == 0);
  ProgressLabel->setText(QString::fromStdString(LoadingProgressText::Label(
      value, _isPercentage, [](std::string_view key) { return Platform::UI::Tr(key).toStdString(); })));
}

void LoadingOverlayControl::SetPrimaryButtonText(std::string value) {
  _primaryButtonText = std::move(value);
  _primaryButton->setText(QString::fromStdString(_primaryButtonText));
}

void LoadingOverlayControl::SetCancelButtonText(std::string value) {
  _cancelButtonText = std::move(value);
  _cancelButton->setText(QString::fromStdString(_cancelButtonText));
}

void LoadingOverlayControl::SetIsPrimaryButtonVisible(bool value) {
  _isPrimaryButtonVisible = value;
  _primaryButton->setVisible(value);
}

void LoadingOverlayControl::SetIsCancelButtonVisible(bool value) {
  _isCancelButtonVisible = value;
  _cancelButton->setVisible(value);
}

void LoadingOverlayControl::SetDescription(std::string value) {
  _description = std::move(value);
  _descriptionText->setText(QString::fromStdString(_description));
}

void LoadingOverlayControl::SetTitle(std::string value) {
  _title = std::move(value);
  _titleText->setText(QString::fromStdString(_title));
}

void LoadingOverlayControl::SetBackgroundImage(std::string value) {
  _backgroundImage = std::move(value);
  // While hidden, storing the address is enough, because showEvent loads whatever is current by
  // then.
  if (isVisible()) LoadBackground();
}

void LoadingOverlayControl::SetProgressPresentation(ImportExport::ProgressPresentation value) {
  // The Detailed default matches the panel's visibility after construction, so setting Detailed
  // first changes nothing and returns here.
  if (value == _progressPresentation) return;
  _progressPresentation = value;
  bool detailed = value == ImportExport::ProgressPresentation::Detailed;
  VisualStateManager::GoToState(this, detailed ? "Detailed" : "Normal", true);
  DetailsPanel->setVisible(detailed);
}

void LoadingOverlayControl::LoadBackground() {
  // Both pixmaps are dropped before loading. The paint cache checks size, ratio and colour but not
  // the picture, so a kept composition would go on showing the old one. If the address resolves to
  // nothing or the load fails, the null bitmap makes paintEvent fill with the plain window colour.
  _backgroundBitmapImage = QPixmap();
  _composedBackground = QPixmap();
  auto path = ModelCore::ResolveApplicationUri(_backgroundImage);
  if (!path.empty()) _backgroundBitmapImage.load(QString::fromStdString(path.string()));
  update();
}

void LoadingOverlayControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  LoadBackground();
}

void LoadingOverlayControl::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden overlay holds no decoded picture.
  _backgroundBitmapImage = QPixmap();
  _composedBackground = QPixmap();
}

void LoadingOverlayControl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (_backgroundBitmapImage.isNull()) {
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    return;
  }
  // Progress repaints the overlay many times a second: the picture is scaled and faded onto the
  // window colour once per size (and colour), each paint only copies it.
  const QColor window = palette().color(QPalette::Window);
  const qreal ratio = devicePixelRatioF();
  // Rebuilt when the size, screen ratio or window colour differs from the cached one, for instance
  // after a move to another screen or a theme change.
  if (_composedBackground.isNull() || _composedBackground.deviceIndependentSize().toSize() != size() ||
      _composedBackground.devicePixelRatio() != ratio || _composedBackgroundColor != window) {
    // Allocated in device pixels: a 400x300 overlay at ratio 2 gets 800x600. Setting the ratio
    // afterwards lets the painter below work in widget coordinates.
    _composedBackground = QPixmap(size() * ratio);
    _composedBackground.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the picture covers it at only a quarter strength,
    // so the base colour must go in first.
    _composedBackground.fill(window);
    QPixmap scaled =
        _backgroundBitmapImage.scaled(size() * ratio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    const QSizeF scaledSize = scaled.deviceIndependentSize();
    QPainter composer(&_composedBackground);
    composer.setOpacity(0.25);  // the picture stays behind readable text
    // Expanding covers the whole overlay and centring crops the excess evenly. With 400x300 at
    // ratio 2, a 1000x500 picture scales to 1200x600 device pixels, or 600x300 in widget units,
    // and is drawn at x = (400 - 600) / 2 = -100, losing 100 on each side.
    composer.drawPixmap(QPointF((width() - scaledSize.width()) / 2, (height() - scaledSize.height()) / 2), scaled);
    _composedBackgroundColor = window;
  }
  painter.drawPixmap(0, 0, _composedBackground);  // clipped to what needs painting
}

}  // namespace Korvane::UI::Controls
