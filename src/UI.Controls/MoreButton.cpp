/*
 * Assembles a flat button holding an icon and a label, fills them from the tool information and
 * passes clicks to the handler given at construction.
 */
#include "UI.Controls/MoreButton.h"

#include <QHBoxLayout>

#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

MoreButton::MoreButton(std::shared_ptr<const Helpers::ToolInformation> toolInformation, std::any tag,
                       ClickHandler click, bool isEnabled, QWidget* parent)
    : QWidget(parent),
      _button(new QPushButton(this)),
      _textBlock(new QLabel),
      _image(new ThemedImage),
      _toolInformation(std::move(toolInformation)),
      _tag(std::move(tag)) {
  _button->setObjectName("_button");
  _textBlock->setObjectName("_textBlock");
  _button->setFlat(true);
  _button->setMinimumHeight(40);
  _button->setStyleSheet("QPushButton { text-align: left; border: none; padding: 0; }");
  // The layout sits on the button itself, so adding the icon and label makes the button their
  // parent and owner.
  auto* row = new QHBoxLayout(_button);
  row->setContentsMargins(8, 4, 12, 4);
  row->setSpacing(10);
  _image->setFixedSize(24, 24);
  // Mouse events on the icon and label fall through to the button, which keeps the whole row
  // clickable.
  _image->setAttribute(Qt::WA_TransparentForMouseEvents);
  _textBlock->setAttribute(Qt::WA_TransparentForMouseEvents);
  _textBlock->setTextFormat(Qt::PlainText);
  row->addWidget(_image);
  row->addWidget(_textBlock, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_button);

  // An empty handler is not connected, since calling an empty std::function throws.
  if (click) connect(_button, &QPushButton::clicked, this, [this, click] { click(_button); });
  _button->setEnabled(isEnabled);
  // Without tool information the entry stays blank but still works as a button.
  if (_toolInformation) {
    _textBlock->setText(QString::fromStdString(_toolInformation->Text().value_or("")));
    _image->SetImageConfiguration(_toolInformation->GetImageConfig());
  }
  if (!isEnabled) {
    QPalette grey = _textBlock->palette();
    grey.setColor(QPalette::WindowText, QColor(Qt::lightGray));
    _textBlock->setPalette(grey);
  }
}

}  // namespace Korvane::UI::Controls
