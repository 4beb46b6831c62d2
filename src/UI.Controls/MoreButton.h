#pragma once

#include <any>
#include <functional>
#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "AppLogic/Helpers/ToolInformation.h"

namespace Korvane::UI::Controls {

class ThemedImage;

// One entry of a menu's "more" list: a tool's icon and label as a button. A disabled entry shows
// its label in light grey and raises no click.
class MoreButton : public QWidget {
  Q_OBJECT
public:
  using ClickHandler = std::function<void(QPushButton* sender)>;

  MoreButton(std::shared_ptr<const Helpers::ToolInformation> toolInformation, std::any tag, ClickHandler click,
             bool isEnabled, QWidget* parent = nullptr);

  const std::shared_ptr<const Helpers::ToolInformation>& ToolInformation() const { return _toolInformation; }
  // What the owner passed; the button's tag.
  const std::any& Tag() const { return _tag; }

  QPushButton* const _button;
  QLabel* const _textBlock;
  ThemedImage* const _image;

private:
  std::shared_ptr<const Helpers::ToolInformation> _toolInformation;
  std::any _tag;
};

}  // namespace Korvane::UI::Controls
