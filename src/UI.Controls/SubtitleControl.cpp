#include "UI.Controls/SubtitleControl.h"

namespace Korvane::UI::Controls {

SubtitleControl::SubtitleControl(QWidget* parent) : QLabel(parent) {
  setObjectName("SubtitleControl");
  setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  setWordWrap(true);
  setTextFormat(Qt::PlainText);  // subtitle files are outside input, never markup
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyleSheet("color: white; background: rgba(0, 0, 0, 140); padding: 4px 8px;");
}

void SubtitleControl::SetText(const std::string& value) { setText(QString::fromStdString(value)); }

}  // namespace Korvane::UI::Controls
