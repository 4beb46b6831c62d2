/*
 * Builds the developer page and connects it to its view model. The constructor lays out the
 * switches, lists and buttons inside one scrolling panel and connects the clicks, while a
 * navigation supplies the view model, fills the two lists and makes the bindings. Lists are bound
 * by row, with each row number translated to and from an entry of the view model's options. The
 * buttons do not go through the bindings: they call the view model straight from the click, apart
 * from the one that opens a second dialog.
 */
#include "Korvane/AdminMenu/Pages/DeveloperAdminPage.h"

#include <QComboBox>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "Korvane/Account/AuthDialog.h"
#include "Korvane/AdminMenu/Pages/AdminPageParts.h"

namespace Korvane::AdminMenu::Pages {

using Platform::UI::Tr;

DeveloperAdminPage::DeveloperAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("DeveloperAdminPage");
  // The rows are children of `panel`, not of the page, so that they scroll together.
  const auto [panel, layout] = AddScrollingPanel(this);

  CapturingUserEventsSwitch = AddSwitchRow(layout, panel, "AdminMenu.Developer.captureUserEvents", "CapturingUserEventsSwitch");
  ShouldUploadCrashesSwitch = AddSwitchRow(layout, panel, "AdminMenu.Developer.uploadCrashes", "ShouldUploadCrashesSwitch");
  EnableAdvancedFilletsSwitch =
      AddSwitchRow(layout, panel, "AdminMenu.Developer.advancedFillets", "EnableAdvancedFilletsSwitch");
  VerboseDebugLoggingSwitch =
      AddSwitchRow(layout, panel, "AdminMenu.Developer.verboseDebugLogging", "VerboseDebugLoggingSwitch");
  GltfExportSwitch = AddSwitchRow(layout, panel, "AdminMenu.Developer.gltfExport", "GltfExportSwitch");
  UsdzExportSwitch = AddSwitchRow(layout, panel, "AdminMenu.Developer.usdzExport", "UsdzExportSwitch");
  HoverVisualFeedbackDisabledSwitch =
      AddSwitchRow(layout, panel, "AdminMenu.Developer.disableHoverFeedback", "HoverVisualFeedbackDisabledSwitch");
  NewSideMenuSwitch = AddSwitchRow(layout, panel, "AdminMenu.Developer.newSideMenu", "NewSideMenuSwitch");
  AddHeading(layout, panel, "AdminMenu.Developer.modelingEngineMode");
  ModelingEngineModeList = new QComboBox(panel);
  ModelingEngineModeList->setObjectName("ModelingEngineModeList");
  layout->addWidget(ModelingEngineModeList);
  AddHeading(layout, panel, "AdminMenu.Developer.crashTests");
  GenerateExceptionButton = AddButtonRow(layout, panel, "AdminMenu.Developer.generateException", "GenerateExceptionButton");
  GenerateCrashButton = AddButtonRow(layout, panel, "AdminMenu.Developer.generateNativeCrash", "GenerateCrashButton");
  GenerateFastFailCrashButton =
      AddButtonRow(layout, panel, "AdminMenu.Developer.generateFastFailCrash", "GenerateFastFailCrashButton");
  GenerateNonFatalErrorButton =
      AddButtonRow(layout, panel, "AdminMenu.Developer.generateNonFatalError", "GenerateNonFatalErrorButton");
  GenerateMultipleContentDialogOpenedExceptionButton =
      AddButtonRow(layout, panel, "AdminMenu.Developer.openSecondDialog", "GenerateMultipleContentDialogOpenedExceptionButton");
  AddHeading(layout, panel, "AdminMenu.Developer.serviceEnvironment");
  ServiceEnvironmentList = new QComboBox(panel);
  ServiceEnvironmentList->setObjectName("ServiceEnvironmentList");
  layout->addWidget(ServiceEnvironmentList);
  EnvironmentChangeErrorText = new QLabel(panel);
  EnvironmentChangeErrorText->setObjectName("EnvironmentChangeErrorText");
  EnvironmentChangeErrorText->setWordWrap(true);
  // Stays hidden until the binding made on navigation finds an error to show.
  EnvironmentChangeErrorText->hide();
  layout->addWidget(EnvironmentChangeErrorText);
  // The stretch takes up the spare height and keeps the rows together at the top.
  layout->addStretch(1);

  // The handlers read _viewModel at the click instead of capturing it, so they act on the latest
  // one and do nothing before a navigation has brought one.
  connect(GenerateExceptionButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->GenerateExceptionButtonClicked();
  });
  connect(GenerateCrashButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->GenerateNativeCrashButtonClicked();
  });
  connect(GenerateFastFailCrashButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->GenerateFastFailCrashButtonClicked();
  });
  connect(GenerateNonFatalErrorButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->GenerateNonFatalErrorButtonClicked();
  });
  // This one needs no view model, so it works without the check the other buttons make.
  connect(GenerateMultipleContentDialogOpenedExceptionButton, &QPushButton::clicked, this,
          [] { GenerateMultipleContentDialogOpenedException(); });
}

void DeveloperAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  // Old bindings go before the lists are refilled. Adding the first row to an empty QComboBox
  // makes it current, and a two-way binding still in force could write that row into the view
  // model as if the user had chosen it.
  _bindings.Reset();
  // A parameter of another type leaves the former view model in place, and the page is bound to
  // that one again.
  if (auto* viewModel = std::any_cast<std::shared_ptr<DeveloperAdminPageViewModel>>(&args.Parameter)) _viewModel = *viewModel;
  if (!_viewModel) return;
  auto vm = _viewModel;
  using VM = DeveloperAdminPageViewModel;
  // Each switch is bound through its QAbstractButton base, with a getter and setter pair of the
  // view model. The name passed must be the property the view model reports changes under, since
  // it is a plain string the compiler cannot check.
  auto bindSwitch = [this, vm](const char* name, Platform::UI::ToggleSwitch* toggle, bool (VM::*get)() const,
                               void (VM::*set)(bool)) {
    _bindings.BindTwoWay(vm, name, static_cast<QAbstractButton*>(toggle), get, set);
  };
  bindSwitch("IsCapturingUserEvents", CapturingUserEventsSwitch, &VM::IsCapturingUserEvents, &VM::SetIsCapturingUserEvents);
  bindSwitch("ShouldUploadCrashes", ShouldUploadCrashesSwitch, &VM::ShouldUploadCrashes, &VM::SetShouldUploadCrashes);
  bindSwitch("EnableAdvancedFillets", EnableAdvancedFilletsSwitch, &VM::EnableAdvancedFillets, &VM::SetEnableAdvancedFillets);
  bindSwitch("IsVerboseDebugLoggingEnabled", VerboseDebugLoggingSwitch, &VM::IsVerboseDebugLoggingEnabled,
             &VM::SetIsVerboseDebugLoggingEnabled);
  bindSwitch("IsGltfExportEnabled", GltfExportSwitch, &VM::IsGltfExportEnabled, &VM::SetIsGltfExportEnabled);
  bindSwitch("IsUsdzExportEnabled", UsdzExportSwitch, &VM::IsUsdzExportEnabled, &VM::SetIsUsdzExportEnabled);
  bindSwitch("IsHoverVisualFeedbackDisabled", HoverVisualFeedbackDisabledSwitch, &VM::IsHoverVisualFeedbackDisabled,
             &VM::SetIsHoverVisualFeedbackDisabled);
  bindSwitch("IsNewSideMenuEnabled", NewSideMenuSwitch, &VM::IsNewSideMenuEnabled, &VM::SetIsNewSideMenuEnabled);
  CapturingUserEventsSwitch->setEnabled(vm->IsCapturingUserEventsAvailable());
  // The three buttons share one availability flag. The exception and second dialog buttons are not
  // covered by it and stay enabled.
  for (auto* button : {GenerateCrashButton, GenerateFastFailCrashButton, GenerateNonFatalErrorButton})
    button->setEnabled(vm->IsGenerateNativeCrashAvailable());

  // The rows are added in the order of the options, because the binding below relies on row i
  // standing for option i. They are in place before the binding is made, so that it has rows to
  // select.
  ModelingEngineModeList->clear();
  for (auto mode : vm->ModelingEngineModeOptions())
    ModelingEngineModeList->addItem(QString::fromUtf8(Foundation::EnumExtensions::NameOf(mode)));
  _bindings.BindTwoWay(
      vm, "ModelingEngineMode", ModelingEngineModeList,
      [](auto& m) {
        const auto& options = m.ModelingEngineModeOptions();
        for (std::size_t i = 0; i < options.size(); ++i)
          if (options[i] == m.ModelingEngineMode()) return static_cast<int>(i);
        // A mode that is not among the options leaves the list with no selection.
        return -1;
      },
      [](auto& m, int index) {
        // The options are asked for again on each change, so the index is checked against their
        // present size. It is -1 when no row is chosen, and then nothing is written.
        if (index >= 0 && index < static_cast<int>(m.ModelingEngineModeOptions().size()))
          m.SetModelingEngineMode(m.ModelingEngineModeOptions()[index]);
      });

  ServiceEnvironmentList->clear();
  for (const auto& item : vm->AllServiceEnvironments()) ServiceEnvironmentList->addItem(QString::fromStdString(item.Label));
  _bindings.BindTwoWay(
      vm, "ServiceEnvironmentOverride", ServiceEnvironmentList,
      [](auto& m) {
        const auto& items = m.AllServiceEnvironments();
        for (std::size_t i = 0; i < items.size(); ++i)
          if (items[i] == m.ServiceEnvironmentOverride()) return static_cast<int>(i);
        // Unlike the engine mode list, an override that matches no entry shows the first row. Only
        // the display falls back; this getter does not change the view model.
        return 0;
      },
      [](auto& m, int index) {
        if (index >= 0 && index < static_cast<int>(m.AllServiceEnvironments().size()))
          m.SetServiceEnvironmentOverride(m.AllServiceEnvironments()[index]);
      });
  // The property holds a text key, not a finished message: it is translated here, and an empty key
  // means there is no error. The label is then emptied and hidden, so an old message does not
  // linger after a later change succeeds.
  _bindings.Bind(vm, "EnvironmentChangeError", [this, vm] {
    const bool failed = !vm->EnvironmentChangeError().empty();
    EnvironmentChangeErrorText->setText(failed ? Tr(vm->EnvironmentChangeError()) : QString());
    Platform::UI::ShowIf(EnvironmentChangeErrorText, failed);
  });
}

// Asks for a second content dialog while the menu is open: what the dialog manager does then.
FireAndForget DeveloperAdminPage::GenerateMultipleContentDialogOpenedException() {
  // The dialog is a local of the coroutine, so this reference to it lasts until the awaited call
  // has finished, even though the click handler returned long before.
  auto dialog = Platform::UI::MakeDialog<Account::AuthDialog>(Account::AuthSource::Login, Account::AuthState::NormalLogout, false);
  co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
}

}  // namespace Korvane::AdminMenu::Pages
