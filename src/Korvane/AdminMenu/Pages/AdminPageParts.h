#pragma once

#include <string_view>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"

namespace Korvane::AdminMenu::Pages {

// A page's one scrolling panel, filling the page: the rows go into `layout`, made on `panel`.
struct ScrollingPanel {
  QWidget* panel;
  QVBoxLayout* layout;
};
inline ScrollingPanel AddScrollingPanel(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->viewport()->setAutoFillBackground(false);
  auto* panel = new QWidget(scroll);
  // The dialog's own background, as on the pages that do not scroll, and a little air above the
  // first row.
  panel->setObjectName("AdminScrollingPanel");
  scroll->setStyleSheet("#AdminScrollingPanel { background: transparent; }");
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 4, 12, 4);
  layout->setSpacing(8);
  scroll->setWidget(panel);
  outer->addWidget(scroll);
  return {panel, layout};
}

// The rows the admin pages are made of: a caption beside its switch, a button on its own line.
inline Platform::UI::ToggleSwitch* AddSwitchRow(QVBoxLayout* layout, QWidget* parent, std::string_view key, const char* name) {
  auto* row = new QHBoxLayout();
  auto* caption = new QLabel(Platform::UI::Tr(key), parent);
  caption->setWordWrap(true);
  row->addWidget(caption, 1);
  auto* toggle = new Platform::UI::ToggleSwitch(parent);
  toggle->setObjectName(name);
  toggle->setAccessibleName(Platform::UI::Tr(key));
  row->addWidget(toggle);
  layout->addLayout(row);
  return toggle;
}

inline QPushButton* AddButtonRow(QVBoxLayout* layout, QWidget* parent, std::string_view key, const char* name) {
  auto* row = new QHBoxLayout();
  auto* button = new QPushButton(Platform::UI::Tr(key), parent);
  button->setObjectName(name);
  row->addWidget(button);
  row->addStretch(1);
  layout->addLayout(row);
  return button;
}

inline QLabel* AddHeading(QVBoxLayout* layout, QWidget* parent, std::string_view key) {
  auto* heading = new QLabel(Platform::UI::Tr(key), parent);
  heading->setProperty("textRole", "caption");
  layout->addSpacing(6);
  layout->addWidget(heading);
  return heading;
}

}  // namespace Korvane::AdminMenu::Pages
