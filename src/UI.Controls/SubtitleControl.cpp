/*
 * Presents one line of text as a styled label at the bottom centre of its area. Setting the text
 * also decides whether the label shows, and the whole control lets mouse input through to what
 * lies beneath.
 */
#include "UI.Controls/SubtitleControl.h"

#include <QHBoxLayout>

namespace Korvane::UI::Controls {

SubtitleControl::SubtitleControl(QWidget* parent) : QWidget(parent), root(new QLabel(this)) {
  setObjectName("SubtitleControl");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  root->setObjectName("root");
  root->setAlignment(Qt::AlignCenter);
  root->setWordWrap(true);
  root->setTextFormat(Qt::PlainText);  // subtitle files are outside input, never markup
  root->setStyleSheet("color: white; background: rgba(0, 0, 0, 160); padding: 4px 10px; border-radius: 4px;"
                      " font-size: 15px;");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->addWidget(root, 0, Qt::AlignHCenter | Qt::AlignBottom);
  // Matches the initially empty text, so no empty box appears before the first SetText.
  root->hide();
}

void SubtitleControl::SetText(const std::string& value) {
  _text = value;
  root->setText(QString::fromStdString(value));
  root->setVisible(!value.empty());
}

}  // namespace Korvane::UI::Controls
