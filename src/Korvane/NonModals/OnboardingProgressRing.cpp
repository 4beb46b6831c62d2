/*
 * Shows the tutorial's progress in the model view, in one of two forms chosen by the side menu
 * preference. The newer form is a bare ring on a round disc that takes no mouse input and keeps
 * one view model for life. The classic form adds the step's text, can change its view model, and
 * opens a quit dialog when tapped. Both scale the progress through the same helper and share ring
 * size and placement, and their bindings push view-model changes into the widgets.
 */
#include "Korvane/NonModals/OnboardingProgressRing.h"

#include <algorithm>

#include <QHBoxLayout>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/NonModals/SmallPanels.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/ProgressRing.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::NonModals {

using Layout::NonModalPanel;
using Overlay::InfoBubble::InfoBubbleContentControl::BubbleBackground;
using Overlay::InfoBubble::InfoBubbleContentControl::MakeBubbleText;

namespace {

constexpr int kRingSize = 36;
constexpr int kDiscPadding = 6;

// The tutorial reports its progress from 0 to 1; the ring draws 0 to 100.
double RingValue(const OnboardingProgressRingViewModel& viewModel) {
  // Values outside the range are pinned to its ends: 0.25 gives 25, 1.2 gives 100 and -0.1 gives
  // 0.
  return std::clamp(static_cast<double>(viewModel.ProgressValue()), 0.0, 1.0) * 100.0;
}

Platform::UI::ProgressRing* MakeRing(QWidget* parent) {
  auto* ring = new Platform::UI::ProgressRing(parent);
  ring->setObjectName("progressRing");
  ring->setFixedSize(kRingSize, kRingSize);
  return ring;
}

// Both rings sit at the top right of the model view, clear of the side menus and the bubbles.
void PlaceTopRight(QWidget* view) {
  NonModalPanel::SetHorizontalNonModalAlignment(view, NonModalPanel::HorizontalNonModalAlignment::Right);
  NonModalPanel::SetVerticalNonModalAlignment(view, NonModalPanel::VerticalNonModalAlignment::Top);
  Platform::UI::UIHelper::SetMargin(view, {0, 12, 12, 0});
}

}  // namespace

OnboardingProgressRing::OnboardingProgressRing(std::shared_ptr<OnboardingProgressRingViewModel> viewModel, QWidget* parent)
    : Layout::NonModalContent(parent), _viewModel(std::move(viewModel)) {
  setObjectName("OnboardingProgressRing");
  PlaceTopRight(this);
  // A round background of its own, so the ring reads over any model.
  auto* disc = MakePanelBubble(this);
  disc->setObjectName("disc");
  // The radius is 36 / 2 + 6 = 24, half of the disc's side of 36 + 2 * 6 = 48, which makes it a
  // circle. Ring size and padding must feed both the radius and the margins below.
  disc->SetCornerRadius(kRingSize / 2 + kDiscPadding);
  // The disc is a button by type; this keeps it and the ring inside it from receiving clicks.
  disc->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* inner = new QHBoxLayout(disc);
  inner->setContentsMargins(kDiscPadding, kDiscPadding, kDiscPadding, kDiscPadding);
  progressRing = MakeRing(disc);
  inner->addWidget(progressRing);
  // Without a view model nothing is bound, so the callback can dereference the pointer, which is
  // not replaced later.
  if (_viewModel) _bindings.Bind(_viewModel, "ProgressValue", [this] { progressRing->SetValue(RingValue(*_viewModel)); });
}

OldOnboardingProgressRing::OldOnboardingProgressRing(QWidget* parent) : Layout::NonModalContent(parent) {
  setObjectName("OldOnboardingProgressRing");
  PlaceTopRight(this);
  rootGrid = MakePanelBubble(this);
  rootGrid->setObjectName("rootGrid");
  auto* row = new QHBoxLayout(rootGrid);
  row->setContentsMargins(10, 8, 16, 8);
  row->setSpacing(10);
  progressRing = MakeRing(rootGrid);
  progressText = MakeBubbleText(rootGrid, "progressText", true);
  progressText->setWordWrap(false);
  row->addWidget(progressRing, 0, Qt::AlignVCenter);
  row->addWidget(progressText, 0, Qt::AlignVCenter);
  // The whole bubble is the button, not just the ring.
  connect(rootGrid, &QAbstractButton::clicked, this, [this] { OnTapped(); });
}

void OldOnboardingProgressRing::SetViewModel(std::shared_ptr<OnboardingProgressRingViewModel> viewModel) {
  // The callbacks read _viewModel when they run, so they are dropped before it is replaced; with a
  // null model they would dereference nothing.
  _bindings.Reset();
  _viewModel = std::move(viewModel);
  if (!_viewModel) return;
  _bindings.Bind(_viewModel, "ProgressValue", [this] { progressRing->SetValue(RingValue(*_viewModel)); });
  _bindings.Bind(_viewModel, "ProgressText", [this] { progressText->setText(QString::fromStdString(_viewModel->ProgressText())); });
  // Between the tutorial's steps the ring takes no taps.
  _bindings.Bind(_viewModel, "IsProgressControlEnabled", [this] {
    const bool enabled = _viewModel->IsProgressControlEnabled();
    // The attribute covers the bubble's children too, so the ring and the text stop taking clicks
    // with it.
    rootGrid->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    rootGrid->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
}

FireAndForget OldOnboardingProgressRing::OnTapped() {
  // The local copy keeps the view model alive while the dialog is open, and Quit finishes the
  // tutorial that was tapped even if the view has since been given another model or is gone.
  auto viewModel = _viewModel;
  // The state is checked again here, so a click that still arrives while the control is disabled
  // opens no dialog.
  if (!viewModel || !viewModel->IsProgressControlEnabled()) co_return;
  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(Platform::UI::Tr("Onboarding.General.quitTasks"), QString());
  // Continuing carries no callback: the tutorial simply goes on.
  dialog->AddAction(Platform::UI::Tr("General.continue"), nullptr, true);
  dialog->AddAction(Platform::UI::Tr("Onboarding.General.quit"),
                    [viewModel] { viewModel->Finish(ModelCore::OnboardingFinishType::Quit); }, false);
  auto shown = App::DialogManager::ShowAsync(std::move(dialog), App::DialogMode::Replace);
  co_await shown;
}

Layout::NonModalContent* OnboardingProgressRingGenerator::CreateContent(
    const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  // Another type of view model casts to null, which both views accept and then show without
  // bindings.
  auto ring = std::dynamic_pointer_cast<OnboardingProgressRingViewModel>(viewModel);
  // The preference is read at creation, so a ring already made keeps its form when the preference
  // changes.
  if (Preferences::UserPreferences::NewSideMenuEnabled()) return new OnboardingProgressRing(std::move(ring));
  auto* view = new OldOnboardingProgressRing;
  view->SetViewModel(std::move(ring));
  return view;
}

}  // namespace Korvane::NonModals
