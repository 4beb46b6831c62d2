/*
 * Stacks a translucent black layer over the whole control and centres an indeterminate progress
 * ring on it. The control does not size or raise itself, so its owner has to place it over the
 * page.
 */
#include "UI.Controls/DimOverlayControl.h"

#include <QGridLayout>

#include "Platform.UI/ProgressRing.h"

namespace Korvane::UI::Controls {

DimOverlayControl::DimOverlayControl(QWidget* parent)
    : QWidget(parent), progressRingOverlay(new QWidget(this)), progressRing(new Platform::UI::ProgressRing) {
  setObjectName("DimOverlayControl");
  progressRingOverlay->setObjectName("progressRingOverlay");
  progressRing->setObjectName("progressRing");
  progressRingOverlay->setAttribute(Qt::WA_StyledBackground);
  // The selector names this one widget, so the ring inside does not inherit the background. Alpha
  // 110 of 255 is about 43 percent black.
  progressRingOverlay->setStyleSheet("#progressRingOverlay { background: rgba(0, 0, 0, 110); }");
  progressRing->SetIsIndeterminate(true);
  progressRing->setFixedSize(56, 56);
  // The ring in white reads on the dim layer in both themes.
  QPalette ring = progressRing->palette();
  ring.setColor(QPalette::Mid, QColor(255, 255, 255, 70));
  progressRing->setPalette(ring);
  auto* inner = new QGridLayout(progressRingOverlay);
  // The ring was created without a parent; adding it to this layout makes it a child of the dim
  // layer.
  inner->addWidget(progressRing, 0, 0, Qt::AlignCenter);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(progressRingOverlay, 0, 0);
}

}  // namespace Korvane::UI::Controls
