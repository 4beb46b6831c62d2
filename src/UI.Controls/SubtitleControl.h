#pragma once

#include <string>

#include <QLabel>
#include <QWidget>

namespace Korvane::UI::Controls {

// Shows the current subtitle line of a video in a dark box, the part "root"; an empty line
// collapses the box, so nothing is drawn between cues.
class SubtitleControl : public QWidget {
  Q_OBJECT
public:
  explicit SubtitleControl(QWidget* parent = nullptr);

  const std::string& Text() const { return _text; }
  void SetText(const std::string& value);

  QLabel* const root;

private:
  std::string _text;
};

}  // namespace Korvane::UI::Controls
