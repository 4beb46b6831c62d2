#include "Korvane/Layout/NonModalContent.h"

#include "Platform.UI/ThemeShadow.h"

namespace Korvane::Layout {

NonModalContent::NonModalContent(QWidget* parent) : QWidget(parent) {}

void NonModalContent::OnAddedToParent() {
  _container = parentWidget();
  _containerParent = _container ? _container->parentWidget() : nullptr;
  // Qt clips an effect to the parent of the widget it is on; on the container, the shadow may
  // fall on the layer around it.
  if (_hasShadow && _container && !_container->graphicsEffect())
    _container->setGraphicsEffect(Platform::UI::ThemeShadow::Create(_container));
}

}  // namespace Korvane::Layout
