#pragma once

#include <QComboBox>
#include <QWidget>

#include "Core/Event.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::UI::Controls {

// The sheet of a drawing: its size (ISO and ANSI series), orientation and scale, as three lists.
// The host sets the values; the user's changes are raised.
class DrawingsSheetPreferencesPanel : public QWidget {
  Q_OBJECT
public:
  explicit DrawingsSheetPreferencesPanel(QWidget* parent = nullptr);

  ModelCore::DrawingSheetSize SheetSize() const;
  void SetSheetSize(ModelCore::DrawingSheetSize value);
  ModelCore::DrawingOrientation SheetOrientation() const;
  void SetSheetOrientation(ModelCore::DrawingOrientation value);
  ModelCore::DrawingScale SheetScale() const;
  void SetSheetScale(ModelCore::DrawingScale value);
  // "1:2", "2:1": not localized.
  static QString ScaleText(ModelCore::DrawingScale scale);

  Event<ModelCore::DrawingSheetSize> SheetSizeChanged;
  Event<ModelCore::DrawingOrientation> SheetOrientationChanged;
  Event<ModelCore::DrawingScale> SheetScaleChanged;

  QComboBox* SheetSizeCombo;
  QComboBox* OrientationCombo;
  QComboBox* ScaleCombo;
};

}  // namespace Korvane::UI::Controls
