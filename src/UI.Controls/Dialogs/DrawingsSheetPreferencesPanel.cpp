/*
 * Fills three combo boxes with sheet sizes, orientations and scales and turns the user's picks
 * into events. Each entry carries its enum value as item data, and both getters and setters go
 * through that data instead of the row number; this matters for the sheet sizes, whose rows are
 * not in enum order. The setters block the combo's signals, so a value set by the host raises no
 * event.
 */
#include "UI.Controls/Dialogs/DrawingsSheetPreferencesPanel.h"

#include <cmath>

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "ModelCore/MTDrawingSheets.h"
#include "Platform.UI/Texts.h"

namespace Korvane::UI::Controls {

using ModelCore::DrawingOrientation;
using ModelCore::DrawingScale;
using ModelCore::DrawingSheetSize;

namespace {

// The names are indexed by enum value, so their order must follow the enum. The size is taken in
// portrait, in millimetres; a width of 215.9 on an ANSI sheet is divided by 25.4 and reads "8.5"
// with three significant digits.
QString SheetText(DrawingSheetSize size) {
  static const char* const kNames[] = {"ANSI A", "ANSI B", "ANSI C", "ANSI D", "ANSI E", "A4", "A3", "A2", "A1", "A0"};
  const auto [width, height] = ModelCore::MTDrawingSheets::SheetSize(size, DrawingOrientation::Portrait);
  // Works because the ANSI sizes hold the lowest enum values, 0 to 4, and the metric ones follow.
  const bool inches = size <= DrawingSheetSize::ANSI_E;
  const QString dimensions = inches ? QString("%1 × %2 in").arg(width / 25.4, 0, 'g', 3).arg(height / 25.4, 0, 'g', 3)
                                    : QString("%1 × %2 mm").arg(width).arg(height);
  return QString("%1 (%2)").arg(kNames[static_cast<int>(size)], dimensions);
}

}  // namespace

QString DrawingsSheetPreferencesPanel::ScaleText(DrawingScale scale) {
  // A ratio of 0.5 gives 1 / 0.5 = 2 and so "1:2", while 2 gives "2:1" and 1 gives "1:1". Zero or
  // less yields an empty text, which also keeps the division away from zero.
  const double ratio = ModelCore::MTDrawingSheets::Ratio(scale);
  if (ratio <= 0) return {};
  if (ratio < 1) return QString("1:%1").arg(std::lround(1 / ratio));
  return QString("%1:1").arg(std::lround(ratio));
}

DrawingsSheetPreferencesPanel::DrawingsSheetPreferencesPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("DrawingsSheetPreferencesPanel");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  SheetSizeCombo = new QComboBox(this);
  SheetSizeCombo->setObjectName("SheetSizeCombo");
  // The metric series first.
  for (int size : {5, 6, 7, 8, 9, 0, 1, 2, 3, 4})
    SheetSizeCombo->addItem(SheetText(static_cast<DrawingSheetSize>(size)), size);
  OrientationCombo = new QComboBox(this);
  OrientationCombo->setObjectName("OrientationCombo");
  OrientationCombo->addItem(Platform::UI::Tr("Drawings.Sheet.portrait"), static_cast<int>(DrawingOrientation::Portrait));
  OrientationCombo->addItem(Platform::UI::Tr("Drawings.Sheet.landscape"), static_cast<int>(DrawingOrientation::Landscape));
  ScaleCombo = new QComboBox(this);
  ScaleCombo->setObjectName("ScaleCombo");
  for (int i = 0; i < ModelCore::MTDrawingSheets::kScaleCount; ++i)
    ScaleCombo->addItem(ScaleText(static_cast<DrawingScale>(i)), i);
  grid->addWidget(SheetSizeCombo, 0, 0, 1, 2);
  grid->addWidget(OrientationCombo, 1, 0);
  grid->addWidget(ScaleCombo, 1, 1);

  // Connected after the lists are filled: the first item added to an empty combo becomes current
  // and would already run these handlers during construction.
  connect(SheetSizeCombo, &QComboBox::currentIndexChanged, this, [this] { SheetSizeChanged.Raise(SheetSize()); });
  connect(OrientationCombo, &QComboBox::currentIndexChanged, this,
          [this] { SheetOrientationChanged.Raise(SheetOrientation()); });
  connect(ScaleCombo, &QComboBox::currentIndexChanged, this, [this] { SheetScaleChanged.Raise(SheetScale()); });
}

DrawingSheetSize DrawingsSheetPreferencesPanel::SheetSize() const {
  return static_cast<DrawingSheetSize>(SheetSizeCombo->currentData().toInt());
}
void DrawingsSheetPreferencesPanel::SetSheetSize(DrawingSheetSize value) {
  const QSignalBlocker block(SheetSizeCombo);
  // A value that is not in the list gives −1, which leaves the combo without a current entry;
  // SheetSize() then reads 0 from the empty data.
  SheetSizeCombo->setCurrentIndex(SheetSizeCombo->findData(static_cast<int>(value)));
}
DrawingOrientation DrawingsSheetPreferencesPanel::SheetOrientation() const {
  return static_cast<DrawingOrientation>(OrientationCombo->currentData().toInt());
}
void DrawingsSheetPreferencesPanel::SetSheetOrientation(DrawingOrientation value) {
  const QSignalBlocker block(OrientationCombo);
  OrientationCombo->setCurrentIndex(OrientationCombo->findData(static_cast<int>(value)));
}
DrawingScale DrawingsSheetPreferencesPanel::SheetScale() const {
  return static_cast<DrawingScale>(ScaleCombo->currentData().toInt());
}
void DrawingsSheetPreferencesPanel::SetSheetScale(DrawingScale value) {
  const QSignalBlocker block(ScaleCombo);
  ScaleCombo->setCurrentIndex(ScaleCombo->findData(static_cast<int>(value)));
}

}  // namespace Korvane::UI::Controls
