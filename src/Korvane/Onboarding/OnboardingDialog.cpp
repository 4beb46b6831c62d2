/*
 * Shows the view model's pages in a flip view under a progress bar. The view model leads: its page
 * list fills the flip view, and bindings carry its page index and progress to the widgets. Closing
 * is refused until the view model asks to hide, which sets _canCloseDialog and hides the dialog.
 */
#include "Korvane/Onboarding/OnboardingDialog.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include "Korvane/Onboarding/OnboardingPages.h"
#include "Platform.UI/KeyPreview.h"
#include "UI.Controls/FlipViewWithoutUserControls.h"

namespace Korvane::Onboarding {

namespace {
constexpr QSize kPageSize(600, 500);
}

OnboardingDialog::OnboardingDialog(std::shared_ptr<OnboardingDialogViewModel> viewModel) : _viewModel(std::move(viewModel)) {
  setProperty("automationId", "OnboardingDialog");
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  ProgressBar = new QProgressBar(content);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setTextVisible(false);
  ProgressBar->setFixedHeight(4);
  ProgressBar->setMinimum(0);
  // QProgressBar ignores a value outside its range, so the range is set before Progress is bound.
  ProgressBar->setMaximum(OnboardingDialogViewModel::MaxProgress());
  // The track a translucent grey: light on the light panel, dim on the dark one.
  ProgressBar->setStyleSheet(
      "QProgressBar { border: none; border-radius: 2px; background: rgba(128, 128, 128, 90); }"
      "QProgressBar::chunk { border-radius: 2px; background: palette(highlight); }");
  auto policy = ProgressBar->sizePolicy();
  policy.setRetainSizeWhenHidden(true);  // the pages stay put when the bar comes
  ProgressBar->setSizePolicy(policy);
  layout->addWidget(ProgressBar);
  flipView = new UI::Controls::FlipViewWithoutUserControls(content);
  flipView->setObjectName("flipView");
  flipView->setFixedSize(kPageSize);
  // The pages lie on the dialog's own panel.
  flipView->_scrollViewer->viewport()->setAutoFillBackground(false);
  flipView->_scrollViewer->widget()->setAutoFillBackground(false);
  layout->addWidget(flipView);
  SetContent(content);

  // The pages go in before CurrentPageIndex is bound, so that a selected index finds its page.
  OnPagesChanged();
  _subscriptions.push_back(_viewModel->Pages().VectorChanged.Subscribe(
      [this](auto&, const UI::Controls::VectorChangedEventArgs&) { OnPagesChanged(); }));
  _subscriptions.push_back(_viewModel->HideRequested.Subscribe([this] { OnHideRequested(); }));
  // Every closing is cancelled while _canCloseDialog is false, whatever asked for it.
  _subscriptions.push_back(Closing.Subscribe([this](Platform::UI::ContentDialogClosingEventArgs& args) {
    if (!_canCloseDialog) args.Cancel = true;
  }));
  _keyPreview = new Platform::UI::KeyPreview(this);
  // Marking Tab as handled keeps it from moving the focus; other keys are left as they come.
  _subscriptions.push_back(_keyPreview->PreviewKey.Subscribe([](const Platform::AppModel::KeyEvent& key, bool& handled) {
    if (key.key == Platform::AppModel::VirtualKey::Tab) handled = true;
  }));

  _bindings.Bind(_viewModel, "CurrentPageIndex", [this] { flipView->SetSelectedIndex(_viewModel->CurrentPageIndex()); });
  _bindings.Bind(_viewModel, "Progress", [this] { ProgressBar->setValue(_viewModel->Progress()); });
  _bindings.Bind(_viewModel, "IsProgressBarVisible", [this] { ProgressBar->setVisible(_viewModel->IsProgressBarVisible()); });
}

OnboardingDialog::~OnboardingDialog() = default;

void OnboardingDialog::OnPagesChanged() {
  // The pages only grow and shrink at their end.
  const auto& pages = _viewModel->Pages();
  while (flipView->Count() > static_cast<int>(pages.Count())) flipView->RemoveLastItem();
  // Only counts are compared, so a page replaced in place would keep its old item. With 1 item and
  // 3 pages, this adds the pages at index 1 and then 2.
  while (flipView->Count() < static_cast<int>(pages.Count()))
    flipView->AddItem(OnboardingPageItemTemplateSelector::SelectTemplateCore(pages.GetAt(static_cast<std::uint32_t>(flipView->Count()))));
}

void OnboardingDialog::OnHideRequested() {
  // Set before Hide, because the Closing handler cancels while this is false. It is never set
  // back, so from here on other close requests pass too.
  _canCloseDialog = true;
  Hide();
}

}  // namespace Korvane::Onboarding
