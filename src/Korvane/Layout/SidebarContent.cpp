#include "Korvane/Layout/SidebarContent.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QVBoxLayout>

#include "Platform.UI/ThemeShadow.h"

namespace Korvane::Layout {

namespace {
// Room for the shadow inside the content: Qt clips an effect to the parent of the widget it is on.
constexpr int kShadowRoom = 12;
}  // namespace

QWidget* SidebarContent::MakeSurface(QVBoxLayout*& layout) {
  auto* surface = new QWidget();
  surface->setObjectName("FloatingSurface");
  surface->setAttribute(Qt::WA_StyledBackground);
  layout = new QVBoxLayout(surface);
  layout->setContentsMargins(12, 12, 12, 12);
  return surface;
}

void SidebarContent::StyleTitle(QLabel* title) {
  QFont font = title->font();
  font.setPixelSize(18);
  font.setBold(true);
  title->setFont(font);
}

SidebarContent::SidebarContent(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
}

void SidebarContent::SetContent(QWidget* content) {
  if (content == _content) return;
  if (_content) _content->deleteLater();
  _content = content;
  if (content) layout()->addWidget(content);
  OnContentChanged();
}

void SidebarContent::OnContentChanged() {
  // A sidebar's rows repaint often: its shadow is a plate of its own, blurred once per size.
  delete _shadow;
  if (_content) _shadow = new Platform::UI::ShadowPlate(_content);
}

void SidebarContent::SetWidth(double value) {
  _width = value;
  updateGeometry();
}

QSize SidebarContent::sizeHint() const {
  QSize hint = QWidget::sizeHint();
  if (!std::isnan(_width))
    hint.setWidth(std::clamp(static_cast<int>(std::lround(_width)), minimumWidth(), std::max(minimumWidth(), maximumWidth())));
  return hint;
}

}  // namespace Korvane::Layout
