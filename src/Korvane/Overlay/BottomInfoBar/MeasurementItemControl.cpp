/*
 * Builds one measurement row from an icon chosen by the result type and a rich-text label. When no
 * icon file is found, the icon gives up its space. Value runs are escaped and collected over
 * successive calls, and the label shows the whole collection. A maximum width set on the row is
 * divided so that the label gets what the icon and margins leave.
 */
#include "Korvane/Overlay/BottomInfoBar/MeasurementItemControl.h"

#include <algorithm>
#include <filesystem>

#include <QHBoxLayout>
#include <QPixmap>

#include "Platform.UI/PackagedAssets.h"

namespace Korvane::Overlay::BottomInfoBar {

namespace {
constexpr int kIconSize = 16;
constexpr int kIconSpacing = 6;
}  // namespace

MeasurementItemControl::MeasurementItemControl(ModelCore::MeasurementResultType type, QWidget* parent)
    : QWidget(parent), _imageUri(MeasurementInfoHelper::SelectionMeasurementInfoTypeImage(type)) {
  setObjectName("MeasurementItemControl");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 12, 2);
  row->setSpacing(kIconSpacing);
  image = new QLabel(this);
  image->setObjectName("image");
  image->setFixedSize(kIconSize, kIconSize);
  const std::filesystem::path file = _imageUri ? Platform::UI::PackagedAssets::Resolve(*_imageUri) : std::filesystem::path();
  // With an error code the file check reports failure as false instead of throwing, and the row
  // falls back to text alone.
  std::error_code error;
  if (!file.empty() && std::filesystem::is_regular_file(file, error)) {
    image->setPixmap(QPixmap(QString::fromStdString(file.string())).scaled(kIconSize, kIconSize, Qt::KeepAspectRatio,
                                                                            Qt::SmoothTransformation));
  } else {
    image->setFixedWidth(0);
    image->hide();
  }
  measurementsLabel = new QLabel(this);
  measurementsLabel->setObjectName("measurementsLabel");
  // The values are outside input: the label's rich text is made of escaped runs only.
  measurementsLabel->setTextFormat(Qt::RichText);
  measurementsLabel->setTextInteractionFlags(Qt::NoTextInteraction);
  row->addWidget(image, 0, Qt::AlignVCenter);
  row->addWidget(measurementsLabel, 0, Qt::AlignVCenter);
}

void MeasurementItemControl::AppendLabelContent(const std::vector<MeasurementValueRun>& runs) {
  for (const MeasurementValueRun& run : runs) {
    // Escaping comes before the superscript tags are added, or the tags themselves would be shown
    // as text.
    const QString text = QString::fromStdString(run.Text).toHtmlEscaped();
    _labelContent += run.IsSuperscript ? "<sup>" + text + "</sup>" : text;
  }
  // The runs add to those of earlier calls: "12 mm" followed by a superscript "2" shows the 2
  // raised behind the unit.
  measurementsLabel->setText(_labelContent);
}

void MeasurementItemControl::SetMaxWidth(int maxWidth) {
  setMaximumWidth(maxWidth);
  const QMargins margins = layout()->contentsMargins();
  // `isHidden` reports the explicit hide from the constructor, so this is right even before the
  // row is on screen.
  const int imageWidth = image->isHidden() ? 0 : image->width() + kIconSpacing;
  // A row of 200 with an icon leaves 200 - (16 + 6) - 0 - 12 = 166 for the label; without one,
  // 188.
  const auto label = LabelMaxWidth(maxWidth, imageWidth, margins.left(), margins.right());
  // Without a limit this lifts any earlier cap, and the text goes back to one line.
  measurementsLabel->setMaximumWidth(label.value_or(QWIDGETSIZE_MAX));
  measurementsLabel->setWordWrap(label.has_value());
}

std::optional<int> MeasurementItemControl::LabelMaxWidth(int maxWidth, int imageWidth, int marginLeft, int marginRight) {
  if (maxWidth >= QWIDGETSIZE_MAX) return std::nullopt;
  return std::max(0, maxWidth - imageWidth - marginLeft - marginRight);
}

}  // namespace Korvane::Overlay::BottomInfoBar
