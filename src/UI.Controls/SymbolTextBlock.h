#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QWidget>

namespace Korvane::UI::Controls {

// A text in which symbol characters are drawn in the symbol font at 85 % of the text's size.
// The text is plain: never read as markup.
class SymbolTextBlock : public QWidget {
  Q_OBJECT
public:
  struct Run {
    QString text;
    QString fontFamily;  // empty: the control's family
    double pointSize;
    int weight;
  };

  explicit SymbolTextBlock(QWidget* parent = nullptr);

  const std::optional<std::string>& Text() const { return _text; }
  void SetText(std::optional<std::string> value);
  // Builds the runs again from the current text (after a font change, say).
  void Update();
  const std::vector<Run>& Runs() const { return _runs; }

  QLabel* const textBlock;

private:
  std::optional<std::string> _text;
  std::vector<Run> _runs;
};

}  // namespace Korvane::UI::Controls
