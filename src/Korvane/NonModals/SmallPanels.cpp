#include "Korvane/NonModals/SmallPanels.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>

#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyout.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::NonModals {

using Layout::NonModalPanel;
using Overlay::InfoBubble::InfoBubbleContentControl::BubbleBackground;
using Overlay::InfoBubble::InfoBubbleContentControl::MakeBubbleText;

namespace {

// Room around a bubble background for its own shadow, as the bottom bar keeps.
constexpr QMargins kShadowRoom(16, 12, 16, 16);

}  // namespace

BubbleBackground* MakePanelBubble(Layout::NonModalContent* panel) {
  panel->SetHasShadow(false);
  panel->setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QHBoxLayout(panel);
  outer->setContentsMargins(kShadowRoom);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  auto* border = new BubbleBackground(panel);
  border->setObjectName("Border");
  outer->addWidget(border);
  return border;
}

OpacitySlider::OpacitySlider(QWidget* parent) : Layout::NonModalContent(parent) {
  setObjectName("OpacitySlider");
  NonModalPanel::SetHorizontalNonModalAlignment(this, NonModalPanel::HorizontalNonModalAlignment::Center);
  NonModalPanel::SetVerticalNonModalAlignment(this, NonModalPanel::VerticalNonModalAlignment::Bottom);
  // Above the selection's bar.
  Platform::UI::UIHelper::SetMargin(this, {0, 0, 0, 72});
  auto* border = MakePanelBubble(this);
  auto* row = new QHBoxLayout(border);
  row->setContentsMargins(0, 0, 0, 0);
  slider = new Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyout(border);
  row->addWidget(slider);
}

const std::shared_ptr<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel>& OpacitySlider::ViewModel()
    const {
  return slider->ViewModel();
}

void OpacitySlider::SetViewModel(
    std::shared_ptr<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel> viewModel) {
  slider->SetViewModel(std::move(viewModel));
}

CheckBoxWithText::CheckBoxWithText(QWidget* parent) : Layout::NonModalContent(parent) {
  setObjectName("CheckBoxWithText");
  NonModalPanel::SetHorizontalNonModalAlignment(this, NonModalPanel::HorizontalNonModalAlignment::Center);
  NonModalPanel::SetVerticalNonModalAlignment(this, NonModalPanel::VerticalNonModalAlignment::Bottom);
  // Above the selection's bar.
  Platform::UI::UIHelper::SetMargin(this, {0, 0, 0, 72});
  _border = MakePanelBubble(this);
  auto* row = new QHBoxLayout(_border);
  row->setContentsMargins(14, 8, 16, 8);
  checkBox = new QCheckBox(_border);
  checkBox->setObjectName("checkBox");
  checkBox->setCursor(Qt::PointingHandCursor);
  QFont font = checkBox->font();
  font.setWeight(QFont::DemiBold);
  checkBox->setFont(font);
  row->addWidget(checkBox);
  // The whole bubble is the box's target.
  connect(_border, &QAbstractButton::clicked, checkBox, &QAbstractButton::toggle);
}

void CheckBoxWithText::SetViewModel(std::shared_ptr<CheckBoxWithTextViewModel> viewModel) {
  _bindings.Reset();
  _viewModel = std::move(viewModel);
  if (!_viewModel) return;
  _bindings.Bind(_viewModel, "Title", [this] { checkBox->setText(QString::fromStdString(_viewModel->Title())); });
  _bindings.BindTwoWay(_viewModel, "IsChecked", checkBox, &CheckBoxWithTextViewModel::IsChecked,
                       &CheckBoxWithTextViewModel::SetIsChecked);
}

LineToolTip::LineToolTip(QWidget* parent) : Layout::NonModalContent(parent) {
  setObjectName("LineToolTip");
  // Placed by its own rule, from the layer's top left.
  NonModalPanel::SetHorizontalNonModalAlignment(this, NonModalPanel::HorizontalNonModalAlignment::Left);
  NonModalPanel::SetVerticalNonModalAlignment(this, NonModalPanel::VerticalNonModalAlignment::Top);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* border = MakePanelBubble(this);
  border->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* row = new QHBoxLayout(border);
  row->setContentsMargins(12, 6, 12, 6);
  hintText = MakeBubbleText(border, "hintText");
  hintText->setWordWrap(false);
  hintText->setTextFormat(Qt::RichText);
  hintText->setText(Platform::UI::Tr("Overlay.Tooltip.Line.Win").toHtmlEscaped() + "<b>" +
                    Platform::UI::Tr("General.keyboard.backspace.Win").toHtmlEscaped() + "</b>");
  row->addWidget(hintText);
  hintText->installEventFilter(this);
}

void LineToolTip::SetViewModel(std::shared_ptr<LineToolTipViewModel> viewModel) {
  _propertyChanged.Reset();
  _viewModel = std::move(viewModel);
  if (!_viewModel) return;
  _propertyChanged = _viewModel->PropertyChanged.Subscribe([this](const std::string&) { UpdateToolTipPosition(); });
  UpdateToolTipPosition();
}

void LineToolTip::OnAddedToParent() {
  NonModalContent::OnAddedToParent();
  UpdateToolTipPosition();
}

bool LineToolTip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == hintText && event->type() == QEvent::Resize) UpdateToolTipPosition();
  return NonModalContent::eventFilter(watched, event);
}

void LineToolTip::UpdateToolTipPosition() {
  auto* container = qobject_cast<Layout::NonModalContainer*>(_container.data());
  if (!container || !_containerParent || !_viewModel) return;
  // The rule is for the hint as seen, the bubble; the view around it only holds its shadow.
  const QSize hint = sizeHint().shrunkBy(kShadowRoom);
  const double w = hint.width();
  const double h = hint.height();
  const double layerWidth = _containerParent->width();
  const auto& point = _viewModel->TooltipLocation();
  const double left = std::min(std::max(0.0, point.X - w / 2), layerWidth - w);
  double top = point.Y - h - kLineTooltipSpacing;
  if (top < 0) top = point.Y + kLineTooltipSpacing;
  const QPointF at(left - kShadowRoom.left(), top - kShadowRoom.top());
  // The layer re-places a panel by its offset when its size changes: it finds the same place.
  NonModalPanel::SetInitialOffset(this, at);
  container->SetCanvasLeft(at.x());
  container->SetCanvasTop(at.y());
}

Layout::NonModalContent* OpacitySliderNonModalGenerator::CreateContent(
    const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  auto* view = new OpacitySlider;
  view->SetViewModel(
      std::dynamic_pointer_cast<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel>(viewModel));
  return view;
}

Layout::NonModalContent* CheckBoxWithTextNonModalGenerator::CreateContent(
    const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  auto* view = new CheckBoxWithText;
  view->SetViewModel(std::dynamic_pointer_cast<CheckBoxWithTextViewModel>(viewModel));
  return view;
}

Layout::NonModalContent* LineToolTipNonModalGenerator::CreateContent(
    const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  auto* view = new LineToolTip;
  view->SetViewModel(std::dynamic_pointer_cast<LineToolTipViewModel>(viewModel));
  return view;
}

}  // namespace Korvane::NonModals
