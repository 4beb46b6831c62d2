#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QString>
#include <QWidget>

namespace Korvane::Overlay::CommandSearch {

// A row's text: the matched characters in bold, symbol characters in the symbol font at 85 % of the
// size. Redrawn only when one of its three values changes.
class CommandItemTextBlock : public QWidget {
  Q_OBJECT
public:
  struct Run {
    QString text;
    bool bold = false;
    bool symbol = false;
    friend bool operator==(const Run&, const Run&) = default;
  };

  explicit CommandItemTextBlock(QWidget* parent = nullptr);

  const std::optional<std::string>& Text() const { return _text; }
  void SetText(std::optional<std::string> value);
  const std::optional<std::vector<std::int32_t>>& MatchingIndices() const { return _matchingIndices; }
  void SetMatchingIndices(std::optional<std::vector<std::int32_t>> value);
  bool HighlightMatchingIndices() const { return _highlightMatchingIndices; }
  void SetHighlightMatchingIndices(bool value);

  // The runs of a text: indices are UTF-16 positions, those outside the text are ignored.
  static std::vector<Run> BuildRuns(const QString& text, const std::optional<std::vector<std::int32_t>>& indices,
                                    bool highlight);
  const std::vector<Run>& Runs() const { return _runs; }
  int RenderCount() const { return _renderCount; }

  QLabel* const textBlock;

private:
  void Render();

  std::optional<std::string> _text;
  std::optional<std::vector<std::int32_t>> _matchingIndices;
  bool _highlightMatchingIndices = false;
  std::vector<Run> _runs;
  int _renderCount = 0;
};

}  // namespace Korvane::Overlay::CommandSearch
