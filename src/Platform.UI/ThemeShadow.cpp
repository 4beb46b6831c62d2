#include "Platform.UI/ThemeShadow.h"

#include <QGraphicsDropShadowEffect>

#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Platform::UI {

QGraphicsEffect* ThemeShadow::Create(QObject* parent) {
  auto* shadow = new QGraphicsDropShadowEffect(parent);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 6);
  const bool dark = ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark;
  shadow->setColor(QColor(0, 0, 0, dark ? 150 : 80));
  return shadow;
}

}  // namespace Korvane::Platform::UI
