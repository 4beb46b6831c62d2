#pragma once

#include <string>

#include <QLabel>

namespace Korvane::UI::Controls {

// Shows the current subtitle line of a video.
class SubtitleControl : public QLabel {
  Q_OBJECT
public:
  explicit SubtitleControl(QWidget* parent = nullptr);

  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& value);
};

}  // namespace Korvane::UI::Controls
