/*
 * When built with updateChildren, an item re-points the Parent of its children to itself whenever
 * its child list changes or is replaced.
 */
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptor.h"

namespace Korvane::Overlay::NewSideMenu {

SideMenuItemDescriptor::SideMenuItemDescriptor(bool updateChildren) : _updateChildren(updateChildren) {
  if (_updateChildren) {
    _childrenChanged = _children->VectorChanged.Subscribe([this](auto&, auto&) { UpdateChildrenParent(); });
  }
}

void SideMenuItemDescriptor::SetChildren(std::shared_ptr<SideMenuItems> value) {
  if (_updateChildren) {
    // Drops the subscription to the old list first, so later changes to that list no longer
    // trigger this item.
    _childrenChanged.Reset();
    if (value) _childrenChanged = value->VectorChanged.Subscribe([this](auto&, auto&) { UpdateChildrenParent(); });
  }
  if (SetProperty(_children, std::move(value), "Children") && _updateChildren) UpdateChildrenParent();
}

void SideMenuItemDescriptor::UpdateChildrenParent() {
  if (!_children) return;
  auto self = weak_from_this().lock();
  for (const auto& child : *_children) {
    if (child) child->SetParent(self);
  }
}

void SideMenuItemDescriptor::OnClick() {
  if (Click) Click(*this);
}

}  // namespace Korvane::Overlay::NewSideMenu
