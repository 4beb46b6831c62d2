/*
 * Makes a captioned combo box and ties its choice to a view model property by row number.
 * AddChoiceList creates the list empty; BindChoiceList fills it and binds it, so the order of
 * `values` alone links a row to its value.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "AppLogic/Foundation/EnumExtensions.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Texts.h"

namespace Korvane::AdminMenu::Pages {

// A caption over a list of `values` (shown by their names), the list's choice bound two-way to a
// property of the view model.
inline QComboBox* AddChoiceList(QVBoxLayout* layout, QWidget* parent, std::string_view key, const char* name) {
  auto* caption = new QLabel(Platform::UI::Tr(key), parent);
  caption->setWordWrap(true);
  layout->addWidget(caption);
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setAccessibleName(Platform::UI::Tr(key));
  layout->addWidget(list);
  return list;
}

template <typename ViewModel, typename Value>
void BindChoiceList(Platform::UI::Bindings& bindings, const std::shared_ptr<ViewModel>& viewModel, const char* property,
                    QComboBox* list, std::vector<Value> values, Value (ViewModel::*get)() const,
                    void (ViewModel::*set)(Value)) {
  // An earlier binding on this list must be gone by now: the first row added to an empty QComboBox
  // becomes the current one.
  list->clear();
  for (const auto& value : values) {
    if constexpr (std::is_enum_v<Value>)
      list->addItem(QString::fromUtf8(Foundation::EnumExtensions::NameOf(value)));
    else
      list->addItem(QString::number(value));
  }
  bindings.BindTwoWay(
      viewModel, property, list,
      [values, get](auto& m) {
        // With values 1, 2, 4 and a property of 4 this gives row 2; a value not listed gives -1,
        // no selection.
        for (std::size_t i = 0; i < values.size(); ++i)
          if (values[i] == (m.*get)()) return static_cast<int>(i);
        return -1;
      },
      [values, set](auto& m, int index) {
        // An index of -1, meaning no row is chosen, writes nothing.
        if (index >= 0 && index < static_cast<int>(values.size())) (m.*set)(values[index]);
      });
}

}  // namespace Korvane::AdminMenu::Pages
