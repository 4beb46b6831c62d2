#pragma once

#include <optional>
#include <string>

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace Korvane::UI::Controls {

// One line of text that, when too wide, is shortened in its middle: the start runs up to an
// ellipsis and the last nine characters stay after it. An empty text shows the placeholder.
// Visual states: "PlaceholderVisible", "TextFits", "TextNotFits".
class TextBlockWithCenterEllipsis : public QWidget {
  Q_OBJECT
public:
  static constexpr int kVisibleCharacterCountOnTheRight = 9;

  explicit TextBlockWithCenterEllipsis(QWidget* parent = nullptr);

  const std::optional<std::string>& Text() const { return _text; }
  void SetText(std::optional<std::string> value);
  const std::optional<std::string>& PlaceholderText() const { return _placeholderText; }
  void SetPlaceholderText(std::optional<std::string> value);
  QColor PlaceholderForeground() const { return _placeholderForeground; }
  void SetPlaceholderForeground(QColor value);
  Qt::Alignment TextAlignment() const { return _textAlignment; }
  void SetTextAlignment(Qt::Alignment value);

  QString State() const;
  double DesiredWidthForText() const { return _desiredWidthForText; }

  QWidget* const mainGrid;
  QLabel* const textLeftPortion;
  QLabel* const textRightPortion;
  QLabel* const placeholderTextBlock;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void UpdateState(int width);
  void ShowState();

  std::optional<std::string> _text;
  std::optional<std::string> _placeholderText;
  QColor _placeholderForeground = Qt::black;
  Qt::Alignment _textAlignment = Qt::AlignLeft;
  double _desiredWidthForText = 0;
  QString _leftText;
  qsizetype _headLength = 0;  // the text before the right portion
};

}  // namespace Korvane::UI::Controls
