/*
 * Lays the orientation cube's menu and the side menus over the render panel and masks the layer to
 * what is drawn, so that the pointer reaches what lies beneath elsewhere. SetViewModel drives it:
 * it rewires the subscriptions, then UpdateSideMenuSystem makes or removes the classic host or the
 * pair of new menus. Each child has a Placement whose offset a sidebar's slide animates; a new
 * offset or a resize goes through Place, which ends in UpdateInputRegion. The Show methods copy
 * the view model's slots into the menus and do nothing while their menu is absent.
 */
#include "Korvane/Overlay/Overlay.h"

#include <map>
#include <set>

#include <QEvent>
#include <QRegion>

#include "AppLogic/Foundation/TypeName.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Onboarding/OnboardingMenu.h"
#include "Korvane/Overlay/NewSideMenu/SideMenu.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"
#include "Korvane/Overlay/OrientationCubeMenu.h"
#include "Korvane/Overlay/OverlayPopoverViews.h"
#include "Korvane/Overlay/SideMenus/SideMenu.h"
#include "Platform.UI/HitTest.h"
#include "Platform.UI/UIHelper.h"
#include "UI.Controls/KorvaButton.h"

namespace Korvane::Overlay {

namespace {

// The cube's centre stands this far from the panel's top-right corner, and the cube as drawn
// reaches this far below it; the menu's buttons lie under it, one on either side.
constexpr int kCubeCentreFromCorner = 80;
constexpr int kCubeDrawnHalfHeight = 48;

// The address is borrowed from the group, not a copy, so it is good only while the group lives; a
// missing slot gives null.
NewSideMenu::SideMenuDescriptor* SectionsOf(const std::shared_ptr<NewSideMenu::ISectionGroupViewModel>& slot) {
  return slot ? &slot->Sections() : nullptr;
}

// One table for all overlays, built on first use. The key is the view model's exact class, which
// lets the factory below cast without a check.
std::map<std::type_index, Overlay::SideMenuViewFactory>& SideMenuViews() {
  static std::map<std::type_index, Overlay::SideMenuViewFactory> views{
      {std::type_index(typeid(Onboarding::OnboardingViewModel)),
       [](const std::shared_ptr<SideMenus::SideMenuViewModel>& viewModel) -> QWidget* {
         return new Onboarding::OnboardingMenu(std::static_pointer_cast<Onboarding::OnboardingViewModel>(viewModel));
       }},
  };
  return views;
}

}  // namespace

// Where one child stands and how far a slide has moved it.
class Overlay::Placement : public QObject {
  Q_OBJECT
  Q_PROPERTY(double TranslateX READ TranslateX WRITE SetTranslateX)
public:
  // The overlay owns its placements as QObject children and _placements only lists them. A
  // placement does not own its child, so it must leave the list before the child is deleted.
  Placement(Overlay* overlay, QWidget* child, int column, int span, int topMargin, int sideMargin)
      : QObject(overlay), child(child), column(column), span(span), topMargin(topMargin), sideMargin(sideMargin), _overlay(overlay) {}
  double TranslateX() const { return translateX; }
  // An animation writes this property by name, so each of its steps moves the child and renews the
  // overlay's mask through Place.
  void SetTranslateX(double value) {
    translateX = value;
    _overlay->Place(*this);
  }

  QWidget* child;
  int column, span, topMargin, sideMargin;
  double translateX = 0;

private:
  Overlay* _overlay;
};

Overlay::Overlay(QWidget* parent) : OverlayBase(parent), orientationCubeMenu(new OrientationCubeMenu(this)) {
  setObjectName("Overlay");
  // The cube's menu is centred under the cube; beside the new side menu it stands that menu's width further in.
  const int menuHalf = static_cast<int>(OrientationCubeMenu::kOrientationCubeButtonsMenuWidth / 2);
  const int rightMargin = Preferences::UserPreferences::NewSideMenuEnabled()
                              ? static_cast<int>(OrientationCubeMenu::kOrientationCubeOffsetFromMenu)
                              : 0;
  orientationCubeMenu->adjustSize();
  // The top margin is 80 + 48 = 128. The side margin puts the menu's centre 80 from the right
  // edge: a menu 100 wide gets 80 - 50 = 30, so its middle is 30 + 50 = 80 in, plus rightMargin
  // beside the new side menu.
  AddToColumn(orientationCubeMenu, 2, 1, kCubeCentreFromCorner + kCubeDrawnHalfHeight,
              rightMargin + kCubeCentreFromCorner - menuHalf);
  _cubeInputChanged = orientationCubeMenu->InputChanged.Subscribe([this] { UpdateInputRegion(); });
  UpdateInputRegion();
}

Overlay::~Overlay() = default;

void Overlay::SetViewModel(std::shared_ptr<OverlayViewModel> viewModel) {
  if (viewModel == _viewModel) return;
  // The old subscription and bindings go before the pointer is replaced, because the bindings hold
  // the former view model as a raw pointer.
  _viewModelPropertyChanged.Reset();
  _bindings.Reset();
  _viewModel = std::move(viewModel);
  orientationCubeMenu->SetViewModel(_viewModel ? _viewModel->OrientationCubeMenuViewModel() : nullptr);
  if (_viewModel) {
    _viewModelPropertyChanged =
        _viewModel->PropertyChanged.Subscribe([this](const std::string& name) { OnViewModelPropertyChanged(name); });
    BindNewSideMenus();
  }
  // With a null view model this removes whichever side menus are present.
  UpdateSideMenuSystem();
}

void Overlay::SetSideMenuContainer(NewSideMenu::SideMenuContainer* value) {
  _sideMenuContainer = value;
  for (NewSideMenu::SideMenu* menu : {newSideMenu, newRightSideMenu})
    if (menu) menu->SetSubMenuContainer(value);
}

// The table is shared, so a change reaches every overlay, but only for views made afterwards. An
// empty factory removes the entry, a built-in one included.
void Overlay::SetSideMenuView(std::type_index viewModelType, SideMenuViewFactory factory) {
  if (factory)
    SideMenuViews()[viewModelType] = std::move(factory);
  else
    SideMenuViews().erase(viewModelType);
}

void Overlay::OnViewModelPropertyChanged(const std::string& name) {
  if (name.empty() || name == "IsNewSideMenuVisible") UpdateSideMenuSystem();
  // Checked after the update above, which may just have made or removed the host. The new menus'
  // slots arrive through _bindings instead.
  if (!sideMenu) return;
  if (name == "PrimarySideMenuVM") ShowPrimarySideMenu();
  if (name == "SecondarySideMenuVM") ShowSecondarySideMenu();
}

// The placement goes first, so that no later Place or lookup reaches a deleted child. Deleting it
// also stops a running QPropertyAnimation that targets it. Callers must clear their own pointer to
// the child.
void Overlay::RemoveChild(QWidget* child) {
  for (auto it = _placements.begin(); it != _placements.end(); ++it)
    if ((*it)->child == child) {
      delete *it;
      _placements.erase(it);
      break;
    }
  delete child;
}

// Compares what is wanted with what is there, so a repeated call renews only the mask. Removal
// comes before creation, so the classic host and the new menus are never present together.
void Overlay::UpdateSideMenuSystem() {
  const bool newMenus = _viewModel && _viewModel->IsNewSideMenuVisible();
  const bool classic = _viewModel && !newMenus;
  if (!classic && sideMenu) {
    _sideMenuInputChanged.Reset();
    RemoveChild(sideMenu);
    sideMenu = nullptr;
  }
  if (!newMenus && newSideMenu) {
    // Dropped before the menus, as a handler reads _viewModel, which is already null here when
    // SetViewModel was given null.
    _newSideMenuSubscriptions.clear();
    RemoveChild(newSideMenu);
    RemoveChild(newRightSideMenu);
    newSideMenu = newRightSideMenu = nullptr;
  }
  if (classic && !sideMenu) {
    sideMenu = new SideMenus::SideMenu();
    AddToColumn(sideMenu, 0, 3);
    // The host covers the whole overlay, so it must lie beneath the cube's menu.
    sideMenu->lower();
    _sideMenuInputChanged = sideMenu->InputRegionChanged.Subscribe([this] { UpdateInputRegion(); });
    // Made now, the host shows the menus of now, not only those of the next change.
    ShowPrimarySideMenu();
    ShowSecondarySideMenu();
  }
  if (newMenus && !newSideMenu) {
    newSideMenu = CreateNewSideMenu(false);
    newRightSideMenu = CreateNewSideMenu(true);
    ShowPrimaryNewSideMenuHeader();
    ShowPrimaryNewSideMenuContent();
    ShowPrimaryNewSideMenuFooter();
    ShowSecondaryNewSideMenuHeader();
    ShowSecondaryNewSideMenuContent();
    ShowSecondaryNewSideMenuFooter();
    ShowSideMenuLabelVisibility();
    // Only now: the slots applied above are the view model's already, nothing to write back.
    _newSideMenuSubscriptions.push_back(newSideMenu->OpenedItemChanged.Subscribe([this](const NewSideMenu::SideMenu::Item& item) {
      // _viewModel is read when the event comes, so if the view model is swapped while the menus
      // stay, the new one is written to.
      if (const auto& content = _viewModel->PrimaryNewSideMenuContent()) content->SetOpenedItem(item);
    }));
  }
  // Still needed after the placing above: while CreateNewSideMenu places a menu, the member for it
  // is not yet assigned, so that pass leaves it out of the region.
  UpdateInputRegion();
}

NewSideMenu::SideMenu* Overlay::CreateNewSideMenu(bool right) {
  auto* menu = new NewSideMenu::SideMenu();
  menu->setObjectName(right ? "newRightSideMenu" : "newSideMenu");
  if (right) menu->SetSide(NewSideMenu::SideMenuSide::Right);
  menu->SetSubMenuContainer(_sideMenuContainer);
  // A layer as large as the overlay that places its panel at its own edge and slides it itself.
  AddToColumn(menu, 0, 3);
  // Each new menu goes beneath its siblings, so the right one, made second, ends up lowest.
  menu->lower();
  _newSideMenuSubscriptions.push_back(menu->InputRegionChanged.Subscribe([this] { UpdateInputRegion(); }));
  _newSideMenuSubscriptions.push_back(menu->ItemFlyoutRequested.Subscribe(
      [this](NewSideMenu::SideMenuListItem& row, const std::shared_ptr<IPopoverViewModel>& flyout) {
        SideMenuItemFlyoutRequested.Raise(row, flyout);
      }));
  return menu;
}

// The bindings stay in place under the classic host too, where the Show methods find no new menu.
// The callbacks ignore the slot they are given and read it again from _viewModel, so the same
// methods can fill menus just made.
void Overlay::BindNewSideMenus() {
  using Slot = std::shared_ptr<NewSideMenu::ISectionGroupViewModel>;
  // A raw pointer is enough: _viewModel keeps the object alive, SetViewModel resets _bindings
  // before letting go of it, and _bindings, declared last, is destroyed first.
  OverlayViewModel* vm = _viewModel.get();
  _bindings.Bind(*vm, "SideMenuLabelVisibility", [this] { ShowSideMenuLabelVisibility(); });
  _bindings.Follow(*vm, "PrimaryNewSideMenuHeader", [vm] { return vm->PrimaryNewSideMenuHeader(); }, "Sections",
                   [this](const Slot&) { ShowPrimaryNewSideMenuHeader(); });
  _bindings.Follow(*vm, "PrimaryNewSideMenuContent", [vm] { return vm->PrimaryNewSideMenuContent(); },
                   {"Sections", "SelectedItem", "OpenedItem"}, [this](const Slot&) { ShowPrimaryNewSideMenuContent(); });
  _bindings.Follow(*vm, "PrimaryNewSideMenuFooter", [vm] { return vm->PrimaryNewSideMenuFooter(); }, "Sections",
                   [this](const Slot&) { ShowPrimaryNewSideMenuFooter(); });
  _bindings.Follow(*vm, "SecondaryNewSideMenuHeader", [vm] { return vm->SecondaryNewSideMenuHeader(); }, "Sections",
                   [this](const Slot&) { ShowSecondaryNewSideMenuHeader(); });
  _bindings.Follow(*vm, "SecondaryNewSideMenuContent", [vm] { return vm->SecondaryNewSideMenuContent(); },
                   {"Sections", "SelectedItem"}, [this](const Slot&) { ShowSecondaryNewSideMenuContent(); });
  _bindings.Follow(*vm, "SecondaryNewSideMenuFooter", [vm] { return vm->SecondaryNewSideMenuFooter(); }, "Sections",
                   [this](const Slot&) { ShowSecondaryNewSideMenuFooter(); });
}

void Overlay::ShowPrimaryNewSideMenuHeader() {
  if (newSideMenu) newSideMenu->SetHeader(SectionsOf(_viewModel->PrimaryNewSideMenuHeader()));
}

// A missing slot passes null for the sections, the selection and the opened item, so nothing of
// the former slot is handed on.
void Overlay::ShowPrimaryNewSideMenuContent() {
  if (!newSideMenu) return;
  const auto slot = _viewModel->PrimaryNewSideMenuContent();
  newSideMenu->SetMainContent(SectionsOf(slot));
  newSideMenu->SetSelectedMainContent(slot ? slot->SelectedItem() : nullptr);
  newSideMenu->SetOpenedItem(slot ? slot->OpenedItem() : nullptr);
}

void Overlay::ShowPrimaryNewSideMenuFooter() {
  if (newSideMenu) newSideMenu->SetFooter(SectionsOf(_viewModel->PrimaryNewSideMenuFooter()));
}

void Overlay::ShowSecondaryNewSideMenuHeader() {
  if (newRightSideMenu) newRightSideMenu->SetHeader(SectionsOf(_viewModel->SecondaryNewSideMenuHeader()));
}

// The secondary slot has no opened item to show; only its sections and selection are followed.
void Overlay::ShowSecondaryNewSideMenuContent() {
  if (!newRightSideMenu) return;
  const auto slot = _viewModel->SecondaryNewSideMenuContent();
  newRightSideMenu->SetMainContent(SectionsOf(slot));
  newRightSideMenu->SetSelectedMainContent(slot ? slot->SelectedItem() : nullptr);
}

void Overlay::ShowSecondaryNewSideMenuFooter() {
  if (newRightSideMenu) newRightSideMenu->SetFooter(SectionsOf(_viewModel->SecondaryNewSideMenuFooter()));
}

// _viewModel is not checked: the calls come from bindings on a view model or while new menus are
// wanted, and both imply one.
void Overlay::ShowSideMenuLabelVisibility() {
  const auto mode = NewSideMenu::ToLabelVisibility(_viewModel->SideMenuLabelVisibility());
  for (NewSideMenu::SideMenu* menu : {newSideMenu, newRightSideMenu})
    if (menu) menu->SetLabelVisibilityMode(mode);
}

void Overlay::ShowPrimarySideMenu() {
  if (sideMenu) sideMenu->SetPrimarySideMenuContent(CreateSideMenuView(_viewModel->PrimarySideMenuVM()));
}

void Overlay::ShowSecondarySideMenu() {
  if (sideMenu) sideMenu->SetSecondarySideMenuContent(CreateSideMenuView(_viewModel->SecondarySideMenuVM()));
}

QWidget* Overlay::CreateSideMenuView(const std::shared_ptr<SideMenus::SideMenuViewModel>& viewModel) const {
  if (!viewModel) return nullptr;
  // The dereferenced pointer gives the object's dynamic class, and only an exact match counts: a
  // class derived from a registered one finds no view.
  const std::type_index type(typeid(*viewModel));
  auto found = SideMenuViews().find(type);
  if (found != SideMenuViews().end()) return found->second(viewModel);
  // A menu whose view is still to come is said once and shows nothing.
  static std::set<std::type_index> reported;
  // The empty menu is ruled out first and so is not recorded; insert reports true only the first
  // time, which limits the warning to one per class.
  if (type != std::type_index(typeid(SideMenus::EmptyMenuViewModel)) && reported.insert(type).second)
    qWarning("No classic side-menu view for %s; nothing is shown", Foundation::QualifiedTypeName(typeid(*viewModel)).c_str());
  return nullptr;
}

void Overlay::AddToColumn(QWidget* child, int column, int span, int topMargin, int sideMargin) {
  // In Qt a change of parent hides the widget, hence the show() at the end, once the child has its
  // place.
  child->setParent(this);
  auto* placement = new Placement(this, child, column, span, topMargin, sideMargin);
  _placements.push_back(placement);
  child->installEventFilter(this);
  Place(*placement);
  child->show();
}

double Overlay::TranslateXOf(const QWidget* child) const {
  const Placement* placement = PlacementOf(child);
  return placement ? placement->translateX : 0;
}

Overlay::Placement* Overlay::PlacementOf(const QWidget* child) const {
  for (Placement* placement : _placements)
    if (placement->child == child) return placement;
  return nullptr;
}

// The child gets its preferred size, but no wider than the overlay. In an overlay 1000 wide, a
// child 200 wide with a side margin of 30 gets x = 30 in column 0, 400 in column 1, where the
// margin does not count, and 770 in the others.
void Overlay::Place(Placement& placement) {
  QWidget* child = placement.child;
  const QSize size = child->sizeHint().expandedTo(child->minimumSize());
  const int w = std::min(size.width(), width());
  int x = 0;
  switch (placement.column) {
    case 0: x = placement.sideMargin; break;
    case 1: x = (width() - w) / 2; break;
    default: x = width() - w - placement.sideMargin; break;
  }
  // A spanning child fills the overlay whatever its column, margins or offset.
  if (placement.span > 1) {
    child->setGeometry(rect());
  } else {
    child->setGeometry(x + static_cast<int>(std::lround(placement.translateX)), placement.topMargin, w, size.height());
  }
  // The mask is in overlay coordinates, so it is stale once a child has moved.
  UpdateInputRegion();
}

void Overlay::resizeEvent(QResizeEvent* event) {
  OverlayBase::resizeEvent(event);
  for (Placement* placement : _placements) Place(*placement);
}

void Overlay::UpdateInputRegion() {
  // The region is where the overlay draws, as the mask clips its children too: the cube's buttons
  // while they are drawn (they take input once faded in) and the side menus. A new side menu the pen
  // has turned off stays drawn.
  QRegion region;
  // Visibility is asked relative to the overlay, so the answer holds even before the overlay
  // itself is shown.
  if (orientationCubeMenu->isVisibleTo(this) && orientationCubeMenu->AreButtonsShown())
    for (const QWidget* button : {static_cast<QWidget*>(orientationCubeMenu->RotateCCWButton),
                                  static_cast<QWidget*>(orientationCubeMenu->RotateCWButton)})
      region += QRect(button->mapTo(this, QPoint(0, 0)), button->size());
  // A menu's mask is in its own coordinates, hence the shift. The classic host counts only while
  // it takes the pointer.
  if (sideMenu && Platform::UI::HitTest::TakesPointer(sideMenu)) region += sideMenu->mask().translated(sideMenu->pos());
  for (const NewSideMenu::SideMenu* menu : {newSideMenu, newRightSideMenu})
    if (menu && Platform::UI::HitTest::HasContent(menu)) region += menu->mask().translated(menu->pos());
  // A cleared mask leaves the whole rectangle unclipped, so this flag is what records that the
  // overlay is empty.
  Platform::UI::HitTest::SetHasContent(this, !region.isEmpty());
  if (region.isEmpty())
    clearMask();
  else
    setMask(region);
}

void Overlay::SetupSidebarAnimation(const Layout::SidebarAnimationData& sidebarAnimation, DockingPosition sidebarPosition) {
  QPropertyAnimation* animation = sidebarAnimation.Animation();
  QParallelAnimationGroup* storyboard = sidebarAnimation.Storyboard();
  // Without a complete animation the one-column children stay put, but the side menus are still
  // told below.
  if (animation && storyboard && animation->startValue().isValid() && animation->endValue().isValid()) {
    const double delta = animation->endValue().toDouble() - animation->startValue().toDouble();
    for (Placement* placement : _placements) {
      if (placement->span != 1) continue;
      // Starting from the current offset makes slides add up: a delta of 320 takes a column 0
      // child from 0 to 320, and -320 brings it back. The middle child moves half, 160, and so
      // stays centred in the room left.
      const double x = placement->translateX;
      double target = 0;
      switch (placement->column) {
        case 0:
          // This continues the loop, not just the switch: a child at the edge away from the
          // sidebar gets no animation and keeps its offset.
          if (sidebarPosition == DockingPosition::Right) continue;
          target = x + delta;
          break;
        case 1: target = x + delta * 0.5; break;
        case 2:
          if (sidebarPosition == DockingPosition::Left) continue;
          target = x + delta;
          break;
        default: target = 0; break;
      }
      // The sidebar's own duration, easing and group make both move as one; the group takes
      // ownership of the added animation.
      storyboard->addAnimation(Platform::UI::AnimationCreator::CreateDoubleAnimation(
          placement, "TranslateX", x, target, animation->duration(), animation->easingCurve().type()));
    }
  }
  if (sideMenu) sideMenu->SetupSidebarAnimation(sidebarAnimation, sidebarPosition);
  for (NewSideMenu::SideMenu* menu : {newSideMenu, newRightSideMenu})
    if (menu) menu->SetupSidebarAnimation(sidebarAnimation, sidebarPosition);
}

std::shared_ptr<PopoverUIProperties> Overlay::GetPopoverProperties(const std::shared_ptr<IPopoverViewModel>& popover) {
  return OverlayPopoverViews::Create(popover);
}

// The left menu's main content is left alone, while the right menu, present whenever the left one
// is, switches as a whole. The value is not stored, so menus made later do not receive it.
void Overlay::UpdateUIForAreaSelectionWithPen(bool isHitTestVisible) {
  if (!newSideMenu) return;
  newSideMenu->SetIsHeaderHitTestVisible(isHitTestVisible);
  newSideMenu->SetIsFooterHitTestVisible(isHitTestVisible);
  Platform::UI::HitTest::SetIsHitTestVisible(newRightSideMenu, isHitTestVisible);
}

}  // namespace Korvane::Overlay

#include "Overlay.moc"
