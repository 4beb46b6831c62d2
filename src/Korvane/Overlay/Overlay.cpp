#include "Korvane/Overlay/Overlay.h"

#include <map>
#include <set>

#include <QEvent>
#include <QRegion>

#include "AppLogic/Foundation/TypeName.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Overlay/NewSideMenu/SideMenu.h"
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

std::map<std::type_index, Overlay::SideMenuViewFactory>& SideMenuViews() {
  static std::map<std::type_index, Overlay::SideMenuViewFactory> views;
  return views;
}

}  // namespace

// Where one child stands and how far a slide has moved it.
class Overlay::Placement : public QObject {
  Q_OBJECT
  Q_PROPERTY(double TranslateX READ TranslateX WRITE SetTranslateX)
public:
  Placement(Overlay* overlay, QWidget* child, int column, int span, int topMargin, int sideMargin)
      : QObject(overlay), child(child), column(column), span(span), topMargin(topMargin), sideMargin(sideMargin), _overlay(overlay) {}
  double TranslateX() const { return translateX; }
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
  AddToColumn(orientationCubeMenu, 2, 1, kCubeCentreFromCorner + kCubeDrawnHalfHeight,
              rightMargin + kCubeCentreFromCorner - menuHalf);
  _cubeInputChanged = orientationCubeMenu->InputChanged.Subscribe([this] { UpdateInputRegion(); });
  UpdateInputRegion();
}

Overlay::~Overlay() = default;

void Overlay::SetViewModel(std::shared_ptr<OverlayViewModel> viewModel) {
  if (viewModel == _viewModel) return;
  _viewModelPropertyChanged.Reset();
  _viewModel = std::move(viewModel);
  orientationCubeMenu->SetViewModel(_viewModel ? _viewModel->OrientationCubeMenuViewModel() : nullptr);
  if (_viewModel)
    _viewModelPropertyChanged =
        _viewModel->PropertyChanged.Subscribe([this](const std::string& name) { OnViewModelPropertyChanged(name); });
  UpdateSideMenuSystem();
}

void Overlay::SetSideMenuView(std::type_index viewModelType, SideMenuViewFactory factory) {
  if (factory)
    SideMenuViews()[viewModelType] = std::move(factory);
  else
    SideMenuViews().erase(viewModelType);
}

void Overlay::OnViewModelPropertyChanged(const std::string& name) {
  if (name.empty() || name == "IsNewSideMenuVisible") UpdateSideMenuSystem();
  if (!sideMenu) return;
  if (name == "PrimarySideMenuVM") ShowPrimarySideMenu();
  if (name == "SecondarySideMenuVM") ShowSecondarySideMenu();
}

void Overlay::UpdateSideMenuSystem() {
  const bool classic = _viewModel && !_viewModel->IsNewSideMenuVisible();
  if (classic == (sideMenu != nullptr)) return;
  if (!classic) {
    _sideMenuInputChanged.Reset();
    for (auto it = _placements.begin(); it != _placements.end(); ++it)
      if ((*it)->child == sideMenu) {
        delete *it;
        _placements.erase(it);
        break;
      }
    delete sideMenu;
    sideMenu = nullptr;
    UpdateInputRegion();
    return;
  }
  sideMenu = new SideMenus::SideMenu();
  AddToColumn(sideMenu, 0, 3);
  sideMenu->lower();
  _sideMenuInputChanged = sideMenu->InputRegionChanged.Subscribe([this] { UpdateInputRegion(); });
  // Made now, the host shows the menus of now, not only those of the next change.
  ShowPrimarySideMenu();
  ShowSecondarySideMenu();
}

void Overlay::ShowPrimarySideMenu() {
  if (sideMenu) sideMenu->SetPrimarySideMenuContent(CreateSideMenuView(_viewModel->PrimarySideMenuVM()));
}

void Overlay::ShowSecondarySideMenu() {
  if (sideMenu) sideMenu->SetSecondarySideMenuContent(CreateSideMenuView(_viewModel->SecondarySideMenuVM()));
}

QWidget* Overlay::CreateSideMenuView(const std::shared_ptr<SideMenus::SideMenuViewModel>& viewModel) const {
  if (!viewModel) return nullptr;
  const std::type_index type(typeid(*viewModel));
  auto found = SideMenuViews().find(type);
  if (found != SideMenuViews().end()) return found->second(viewModel);
  // A menu whose view is still to come is said once and shows nothing.
  static std::set<std::type_index> reported;
  if (type != std::type_index(typeid(SideMenus::EmptyMenuViewModel)) && reported.insert(type).second)
    qWarning("No classic side-menu view for %s; nothing is shown", Foundation::QualifiedTypeName(typeid(*viewModel)).c_str());
  return nullptr;
}

void Overlay::SetNewSideMenus(NewSideMenu::SideMenu* left, NewSideMenu::SideMenu* right) {
  _newSideMenu = left;
  _newRightSideMenu = right;
}

void Overlay::AddToColumn(QWidget* child, int column, int span, int topMargin, int sideMargin) {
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
  if (placement.span > 1) {
    child->setGeometry(rect());
  } else {
    child->setGeometry(x + static_cast<int>(std::lround(placement.translateX)), placement.topMargin, w, size.height());
  }
  UpdateInputRegion();
}

void Overlay::resizeEvent(QResizeEvent* event) {
  OverlayBase::resizeEvent(event);
  for (Placement* placement : _placements) Place(*placement);
}

void Overlay::UpdateInputRegion() {
  // The region is where the overlay draws, as the mask clips its children too: the cube's buttons
  // while they are drawn (they take input once faded in) and the classic menus.
  QRegion region;
  if (orientationCubeMenu->isVisibleTo(this) && orientationCubeMenu->AreButtonsShown())
    for (const QWidget* button : {static_cast<QWidget*>(orientationCubeMenu->RotateCCWButton),
                                  static_cast<QWidget*>(orientationCubeMenu->RotateCWButton)})
      region += QRect(button->mapTo(this, QPoint(0, 0)), button->size());
  if (sideMenu && Platform::UI::HitTest::TakesPointer(sideMenu)) region += sideMenu->mask().translated(sideMenu->pos());
  Platform::UI::HitTest::SetHasContent(this, !region.isEmpty());
  if (region.isEmpty())
    clearMask();
  else
    setMask(region);
}

void Overlay::SetupSidebarAnimation(const Layout::SidebarAnimationData& sidebarAnimation, DockingPosition sidebarPosition) {
  QPropertyAnimation* animation = sidebarAnimation.Animation();
  QParallelAnimationGroup* storyboard = sidebarAnimation.Storyboard();
  if (animation && storyboard && animation->startValue().isValid() && animation->endValue().isValid()) {
    const double delta = animation->endValue().toDouble() - animation->startValue().toDouble();
    for (Placement* placement : _placements) {
      if (placement->span != 1) continue;
      const double x = placement->translateX;
      double target = 0;
      switch (placement->column) {
        case 0:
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
      storyboard->addAnimation(Platform::UI::AnimationCreator::CreateDoubleAnimation(
          placement, "TranslateX", x, target, animation->duration(), animation->easingCurve().type()));
    }
  }
  if (sideMenu) sideMenu->SetupSidebarAnimation(sidebarAnimation, sidebarPosition);
  for (NewSideMenu::SideMenu* menu : {_newSideMenu, _newRightSideMenu})
    if (menu && menu->isVisible()) menu->SetupSidebarAnimation(sidebarAnimation, sidebarPosition);
}

std::shared_ptr<PopoverUIProperties> Overlay::GetPopoverProperties(const std::shared_ptr<IPopoverViewModel>& popover) {
  return OverlayPopoverViews::Create(popover);
}

void Overlay::UpdateUIForAreaSelectionWithPen(bool isHitTestVisible) {
  if (!_newSideMenu || !_newSideMenu->isVisible()) return;
  _newSideMenu->SetIsHeaderHitTestVisible(isHitTestVisible);
  _newSideMenu->SetIsFooterHitTestVisible(isHitTestVisible);
  if (_newRightSideMenu) Platform::UI::HitTest::SetIsHitTestVisible(_newRightSideMenu, isHitTestVisible);
}

}  // namespace Korvane::Overlay

#include "Overlay.moc"
