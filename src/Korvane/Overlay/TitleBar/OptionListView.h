#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "Core/Event.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {
class FlyoutRow;
}

namespace Korvane::Overlay::TitleBar {

// A list of choices, one selected at most, as the views and appearance pages show them. A tap
// raises Tapped; when it selects another entry SelectionChanged follows. Selecting from code
// raises neither.
class OptionListView : public QWidget {
  Q_OBJECT
public:
  explicit OptionListView(QWidget* parent = nullptr);

  NewSideMenu::Flyouts::FlyoutRow* AddEntry(const std::string& text,
                                            std::optional<Foundation::ThemedImageConfiguration> image = std::nullopt,
                                            std::optional<QColor> accent = std::nullopt);
  int Count() const { return static_cast<int>(_entries.size()); }
  NewSideMenu::Flyouts::FlyoutRow* Entry(int index) const { return _entries.at(static_cast<std::size_t>(index)); }
  // -1: none.
  int SelectedIndex() const { return _selected; }
  void SetSelectedIndex(int index);

  Korvane::Event<int> Tapped;
  Korvane::Event<int> SelectionChanged;

private:
  void OnTapped(int index);

  std::vector<NewSideMenu::Flyouts::FlyoutRow*> _entries;
  int _selected = -1;
};

}  // namespace Korvane::Overlay::TitleBar
