/*
 * Stacks clickable rows and tracks the chosen index; row clicks go through OnTapped(), which
 * updates the selection before raising events.
 */
#include "Korvane/Overlay/TitleBar/OptionListView.h"

#include <QVBoxLayout>

#include "Korvane/Overlay/NewSideMenu/Flyouts/FlyoutRow.h"

namespace Korvane::Overlay::TitleBar {

using NewSideMenu::Flyouts::FlyoutRow;

OptionListView::OptionListView(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
}

FlyoutRow* OptionListView::AddEntry(const std::string& text, std::optional<Foundation::ThemedImageConfiguration> image,
                                    std::optional<QColor> accent) {
  auto* row = new FlyoutRow(QString::fromStdString(text), this);
  if (image) row->SetImage(std::move(image), accent);
  // Taken before the row is stored, so the first row gets 0. Rows are never removed, so the
  // captured index stays right.
  const int index = Count();
  connect(row, &QAbstractButton::clicked, this, [this, index] { OnTapped(index); });
  layout()->addWidget(row);
  _entries.push_back(row);
  return row;
}

void OptionListView::SetSelectedIndex(int index) {
  // Out of range clears the selection: with three entries, 3 becomes -1.
  if (index < -1 || index >= Count()) index = -1;
  _selected = index;
  for (int i = 0; i < Count(); ++i) Entry(i)->SetIsSelected(i == index);
}

void OptionListView::OnTapped(int index) {
  // Compared before the selection moves. Handlers already see the new index.
  const bool changed = index != _selected;
  SetSelectedIndex(index);
  Tapped.Raise(index);
  if (changed) SelectionChanged.Raise(index);
}

}  // namespace Korvane::Overlay::TitleBar
