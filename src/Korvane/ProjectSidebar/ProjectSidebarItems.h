/*
 * Supplies the data behind the rows of the navigation pane: a fixed record for a space and an
 * observable header for the group of drawings. The record takes its values at construction and is
 * then only read, while the header's two flags change through setters that pass the property's
 * name to SetProperty. The header's commands start as empty functions, so its owner has to assign
 * them before they are called.
 */
#pragma once

#include <functional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Foundation/UIAutomationTestId.h"
#include "AppLogic/Overlay/SpaceNavigation.h"

namespace Korvane::ProjectSidebar {

// A space of the navigation pane: modelling or visualization.
struct ProjectSidebarMenuItem {
  ProjectSidebarMenuItem(Overlay::Space space, std::string name, Foundation::ThemedImageConfiguration image,
                         Foundation::UIAutomationTestId automationId)
      : Space(space), Name(std::move(name)), ImageConfiguration(std::move(image)), AutomationID(NameOf(automationId)) {}
  // Const members rule out assignment, so an item has to be constructed with its final values.
  const Overlay::Space Space;
  const std::string Name;
  const Foundation::ThemedImageConfiguration ImageConfiguration;
  const std::string AutomationID;

private:
  // Searches the enum's member table for the id and returns that member's name, or an empty string
  // when the table lacks it.
  static std::string NameOf(Foundation::UIAutomationTestId id) {
    for (const auto& member : Korvane::EnumInfo<Foundation::UIAutomationTestId>::Members)
      if (member.value == id) return std::string(member.name);
    return {};
  }
};

// The Drawings header of the pane: whether there are drawings and whether they are shown.
class ProjectSidebarHeaderItem : public Foundation::BindableBase {
public:
  explicit ProjectSidebarHeaderItem(std::string name) : Name(std::move(name)) {}
  bool HasItems() const { return _hasItems; }
  void SetHasItems(bool value) { SetProperty(_hasItems, value, "HasItems"); }
  bool IsExpanded() const { return _isExpanded; }
  void SetIsExpanded(bool value) { SetProperty(_isExpanded, value, "IsExpanded"); }

  const std::string Name;
  std::function<void()> PlusButtonCommand;
  std::function<void()> ExpandCollapseButtonCommand;
  std::string PlusButtonAutomationID;

private:
  bool _hasItems = false;
  bool _isExpanded = true;
};

}  // namespace Korvane::ProjectSidebar
