#pragma once

#include <functional>

#include <QAbstractButton>
#include <QFrame>
#include <QPixmap>

namespace Korvane::UI::Controls {

// A button showing one picture inside a border that its owner styles (the part "border"), given
// to the owner once the button has built its parts: on the first polish, before it is first shown.
class ImageButton : public QAbstractButton {
  Q_OBJECT
public:
  explicit ImageButton(QWidget* parent = nullptr);

  const QPixmap& Image() const { return _image; }
  void SetImage(QPixmap value);
  // None until the parts are built.
  QFrame* Border() const { return _border; }
  bool IsTemplateApplied() const { return _isTemplateApplied; }
  // Called once when the parts are built; set afterwards it is not called.
  std::function<void()> TemplateAppliedAction;

  QSize sizeHint() const override { return {40, 40}; }

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void OnApplyTemplate();

  QPixmap _image;
  QFrame* _border = nullptr;
  bool _isTemplateApplied = false;
};

}  // namespace Korvane::UI::Controls
