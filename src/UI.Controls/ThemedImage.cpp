/*
 * Draws an icon or picture that adapts to the palette. ThemedImage turns its configuration into
 * URIs for two stacked BitmapIcon layers; a layer resolves its URI to a file, holds it as a raster
 * image or an SVG renderer, and scales, tints and centres it when painting. Picking files and
 * colouring are separate passes: UpdateImageConfiguration does the first, UpdateLayerColors the
 * second from the current visual state, so the state has to be set before colours are taken.
 * _shownDark remembers which theme the files were picked for and decides whether a palette change
 * needs a reload.
 */
#include "UI.Controls/ThemedImage.h"

#include <filesystem>

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QSvgRenderer>

#include "AppLogic/Foundation/AssetsHelper.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/PackagedAssets.h"
#include "Platform.UI/VisualStateManager.h"

namespace Korvane::UI::Controls {

using Foundation::EnumImageType;
using Platform::UI::VisualStateManager;

BitmapIcon::BitmapIcon(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Defined here because the header only forward-declares QSvgRenderer, and unique_ptr needs the
// complete type to delete it.
BitmapIcon::~BitmapIcon() = default;

void BitmapIcon::SetUriSource(const std::string& uri) {
  _uri = uri;
  // Both sources are dropped first, so an empty URI or a failed load leaves HasPicture() false
  // instead of keeping the previous picture. At most one of the two is filled afterwards.
  _image = QImage();
  _vector.reset();
  if (!uri.empty()) {
    auto path = Platform::UI::PackagedAssets::Resolve(uri);
    std::error_code error;
    // Probed only where there is a file: a reader that finds none still tries every format.
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) _image.load(QString::fromStdString(path.string()));
    // Our own line icons come as drawings: "<name>.svg" stands in for an absent "<name>.png".
    if (_image.isNull() && !path.empty() && path.extension() == ".png" &&
        std::filesystem::is_regular_file(path.replace_extension(".svg"), error)) {
      // path already ends in .svg here: replace_extension in the condition changed it in place,
      // after the .png ending was tested.
      auto drawing = std::make_unique<QSvgRenderer>(QString::fromStdString(path.string()));
      if (drawing->isValid()) _vector = std::move(drawing);
    }
  }
  update();
}

void BitmapIcon::SetMaskColor(std::optional<QColor> color) {
  _maskColor = color;
  update();
}

void BitmapIcon::SetOpacity(qreal opacity) {
  _opacity = opacity;
  update();
}

// Works in two sizes: target is in logical pixels, picture in device pixels. A 48x24 image in a
// 24x24 widget gives a target of 24x12; at a device pixel ratio of 2 the picture has 48x24 pixels
// and is placed at (0, 6).
void BitmapIcon::paintEvent(QPaintEvent*) {
  if (!HasPicture()) return;
  QSize target;
  QImage picture;
  if (_vector) {
    // Drawn at the size it shows, in device pixels, so it stays sharp at any scale.
    target = _vector->defaultSize().scaled(size(), Qt::KeepAspectRatio);
    picture = QImage(target * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter draw(&picture);
    _vector->render(&draw);
  } else {
    target = _image.size().scaled(size(), Qt::KeepAspectRatio);
    picture = _image.scaled(target * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  if (_maskColor) {
    // SourceIn keeps the picture's alpha and replaces its colours, which needs a format with alpha
    // that QPainter can draw on. A picture without transparency becomes a solid rectangle.
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&picture);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(picture.rect(), *_maskColor);
  }
  // Without this, drawImage would take device pixels for logical ones and draw twice as large at a
  // ratio of 2.
  picture.setDevicePixelRatio(devicePixelRatioF());
  QPainter painter(this);
  painter.setOpacity(_opacity);
  painter.drawImage(QPoint((width() - target.width()) / 2, (height() - target.height()) / 2), picture);
}

ThemedImage::ThemedImage(QWidget* parent) : QWidget(parent) {
  auto* outer = new QGridLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  mainGrid = new QWidget(this);
  mainGrid->setObjectName("mainGrid");
  outer->addWidget(mainGrid, 0, 0);
  auto* layers = new QGridLayout(mainGrid);
  layers->setContentsMargins(0, 0, 0, 0);
  baseBitmapIcon = new BitmapIcon(mainGrid);
  baseBitmapIcon->setObjectName("baseBitmapIcon");
  accentBitmapIcon = new BitmapIcon(mainGrid);
  accentBitmapIcon->setObjectName("accentBitmapIcon");
  layers->addWidget(baseBitmapIcon, 0, 0);
  layers->addWidget(accentBitmapIcon, 0, 0);  // over the base
  // The groups are defined before UpdateVisualState below selects states in them.
  VisualStateManager::DefineGroup(this, "CommonStates", {"Normal", "Image"});
  VisualStateManager::DefineGroup(this, "EnabledStates", {"Enabled", "Disabled"});
  UpdateImageConfiguration();
  UpdateVisualState();
}

// The base is emptied up front because UpdateImageConfiguration returns early without a
// configuration and would leave the old picture loaded in the hidden layer. The visual state
// follows, since the image type also decides whether the layers are tinted.
void ThemedImage::SetImageConfiguration(std::optional<Foundation::ThemedImageConfiguration> configuration) {
  _imageConfiguration = std::move(configuration);
  baseBitmapIcon->SetUriSource({});
  UpdateImageConfiguration();
  UpdateVisualState();
}

void ThemedImage::SetAccentBrush(std::optional<QColor> brush) {
  _accentBrush = brush;
  UpdateLayerColors();
}

void ThemedImage::ForceUpdate() {
  baseBitmapIcon->SetUriSource({});
  UpdateImageConfiguration();
}

// Judges by the lightness of the window colour, from 0 to 255: #202020 gives 32 and counts as
// dark, #F0F0F0 gives 240 and counts as light.
bool ThemedImage::IsDarkTheme() const { return palette().color(QPalette::Window).lightness() < 128; }

void ThemedImage::UpdateImageConfiguration() {
  // Recorded before the early return, so the palette and show handlers compare with the right
  // theme even when nothing is shown.
  _shownDark = IsDarkTheme();
  if (!_imageConfiguration) {
    baseBitmapIcon->hide();
    accentBitmapIcon->hide();
    return;
  }
  const auto& configuration = *_imageConfiguration;
  const EnumImageType type = configuration.ImageType();
  baseBitmapIcon->show();
  accentBitmapIcon->setVisible(type == EnumImageType::AccentBase);
  switch (type) {
    case EnumImageType::AccentBase:
      baseBitmapIcon->SetUriSource(configuration.BaseUri());
      accentBitmapIcon->SetUriSource(configuration.AccentUri());
      break;
    case EnumImageType::BaseOnly:
      baseBitmapIcon->SetUriSource(configuration.BaseUri());
      break;
    case EnumImageType::DarkLight:
      baseBitmapIcon->SetUriSource(_shownDark ? configuration.DarkUri() : configuration.LightUri());
      break;
    case EnumImageType::NoTheming:
      // The image key wins when there is one; the light URI is the fallback in both themes.
      baseBitmapIcon->SetUriSource(configuration.ImageKey() ? Foundation::AssetsHelper::ToUri(*configuration.ImageKey())
                                                            : configuration.LightUri());
      break;
  }
}

void ThemedImage::UpdateVisualState() {
  const bool image = _imageConfiguration && (_imageConfiguration->ImageType() == EnumImageType::DarkLight ||
                                             _imageConfiguration->ImageType() == EnumImageType::NoTheming);
  VisualStateManager::GoToState(this, image ? "Image" : "Normal", false);
  VisualStateManager::GoToState(this, isEnabled() ? "Enabled" : "Disabled", false);
  UpdateLayerColors();
}

void ThemedImage::UpdateLayerColors() {
  // The state is read back from the state manager, not worked out from the configuration, so
  // UpdateVisualState calls this after its GoToState calls.
  const bool normal = VisualStateManager::CurrentState(this, "CommonStates") == "Normal";
  baseBitmapIcon->SetMaskColor(normal ? std::optional(palette().color(QPalette::WindowText)) : std::nullopt);
  accentBitmapIcon->SetMaskColor(
      normal ? std::optional(_accentBrush.value_or(Platform::UI::ApplicationStyle::Accent())) : std::nullopt);
  const qreal opacity = isEnabled() ? 1.0 : 0.4;
  baseBitmapIcon->SetOpacity(opacity);
  accentBitmapIcon->SetOpacity(opacity);
}

void ThemedImage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) UpdateVisualState();
  // Files are picked again only when the theme flips between dark and light; the colours are
  // refreshed regardless, as the foreground can change within one theme. While hidden, both wait
  // for showEvent.
  if (event->type() == QEvent::PaletteChange && isVisible()) {
    if (IsDarkTheme() != _shownDark) UpdateImageConfiguration();
    UpdateLayerColors();
  }
}

void ThemedImage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A theme change while hidden is seen now.
  if (IsDarkTheme() != _shownDark) UpdateImageConfiguration();
  UpdateLayerColors();
}

}  // namespace Korvane::UI::Controls
