#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QWidget>

#include "AppLogic/Overlay/BottomInfoBar/MeasurementInfoHelper.h"
#include "ModelCore/IMTSelectionMeasurementInfo.h"

namespace Korvane::Overlay::BottomInfoBar {

// One row of the info bar: the value type's icon and the value's text, its dimension raised.
// A type without an icon, or an icon the package does not hold, shows the text alone.
class MeasurementItemControl : public QWidget {
  Q_OBJECT
public:
  explicit MeasurementItemControl(ModelCore::MeasurementResultType type, QWidget* parent = nullptr);

  const std::optional<std::string>& ImageUri() const { return _imageUri; }
  // Appends the runs to the label's text.
  void AppendLabelContent(const std::vector<MeasurementValueRun>& runs);
  // The row's maximum width: the label keeps what the icon and the margins leave.
  void SetMaxWidth(int maxWidth);

  // The label's maximum width for a row of `maxWidth`: none when the row has no maximum; never
  // below 0.
  static std::optional<int> LabelMaxWidth(int maxWidth, int imageWidth, int marginLeft, int marginRight);

  QLabel* image;
  QLabel* measurementsLabel;

private:
  std::optional<std::string> _imageUri;
  QString _labelContent;
};

}  // namespace Korvane::Overlay::BottomInfoBar
