/*
 * Gives an admin the sync tools: a storage reset, two switches, an update trigger, a list per
 * snapshot setting and a visibility override. The constructor lays out the fixed controls and
 * leaves an empty container for the snapshot lists. OnNavigatedTo rebinds the fixed controls and
 * has BuildSections refill that container. The reset runs as a coroutine that can outlast the
 * page, so it holds its own hold on the view model and watches whether the page still exists.
 */
#include "Korvane/AdminMenu/Pages/SyncAdminPage.h"

#include <QComboBox>
#include <QPointer>

#include "AppLogic/Foundation/EnumExtensions.h"
#include "Korvane/AdminMenu/Pages/AdminPageParts.h"

namespace Korvane::AdminMenu::Pages {

using Platform::UI::Tr;

SyncAdminPage::SyncAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("SyncAdminPage");
  const auto [panel, layout] = AddScrollingPanel(this);

  ResetStorageButton = AddButtonRow(layout, panel, "AdminMenu.Sync.resetStorage", "ResetStorageButton");
  ResetStorageNote = new QLabel(Tr("AdminMenu.Sync.resetStorage.marked"), panel);
  ResetStorageNote->setObjectName("ResetStorageNote");
  ResetStorageNote->setWordWrap(true);
  ResetStorageNote->hide();
  layout->addWidget(ResetStorageNote);
  ForceOptOutAlertSwitch = AddSwitchRow(layout, panel, "AdminMenu.Sync.forceOptOutAlert", "ForceOptOutAlertSwitch");
  ProjectFoldersSwitch =
      AddSwitchRow(layout, panel, "AdminMenu.Sync.projectFoldersOnNextLaunch", "ProjectFoldersSwitch");
  TriggerAppUpdateRequiredButton =
      AddButtonRow(layout, panel, "AdminMenu.Sync.triggerAppUpdateRequired", "TriggerAppUpdateRequiredButton");
  // A container of its own, so that BuildSections can empty and refill it without disturbing the
  // rows above and below.
  SnapshotSections = new QWidget(panel);
  SnapshotSections->setObjectName("SnapshotSections");
  _sectionsLayout = new QVBoxLayout(SnapshotSections);
  _sectionsLayout->setContentsMargins(0, 0, 0, 0);
  _sectionsLayout->setSpacing(4);
  layout->addWidget(SnapshotSections);
  AddHeading(layout, panel, "AdminMenu.Sync.isSyncVisible");
  SyncVisibleList = new QComboBox(panel);
  SyncVisibleList->setObjectName("SyncVisibleList");
  layout->addWidget(SyncVisibleList);
  layout->addStretch(1);

  connect(ResetStorageButton, &QPushButton::clicked, this, [this] { ResetStorage(); });
  connect(TriggerAppUpdateRequiredButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->TriggerAppUpdateRequiredButtonClicked();
  });
}

void SyncAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  _bindings.Reset();
  if (auto* viewModel = std::any_cast<std::shared_ptr<SyncAdminPageViewModel>>(&args.Parameter)) _viewModel = *viewModel;
  if (!_viewModel) return;
  auto vm = _viewModel;
  // A return to the page starts without the note; ResetStorage shows it again after a reset that
  // was marked.
  ResetStorageNote->hide();
  _bindings.BindTwoWay(vm, "ForceOptOutAlert", static_cast<QAbstractButton*>(ForceOptOutAlertSwitch),
                       [](auto& m) { return m.ForceOptOutAlert(); }, [](auto& m, bool on) { m.SetForceOptOutAlert(on); });
  _bindings.BindTwoWay(vm, "IsProjectFoldersEnabledOnNextAppLaunch", static_cast<QAbstractButton*>(ProjectFoldersSwitch),
                       [](auto& m) { return m.IsProjectFoldersEnabledOnNextAppLaunch(); },
                       [](auto& m, bool on) { m.SetIsProjectFoldersEnabledOnNextAppLaunch(on); });
  // The page can be visited repeatedly, so the entries are replaced, not appended. This happens
  // between the Reset above and the binding below, so refilling is not taken for a choice.
  SyncVisibleList->clear();
  const auto states = vm->NullableBoolStates();
  for (auto state : states) SyncVisibleList->addItem(QString::fromUtf8(Foundation::EnumExtensions::NameOf(state)));
  // The getter uses the enum's number as the list position, while the setter looks the state up by
  // position. The two agree only while the states come in enum order starting at 0. The setter
  // owns a copy of the states, as the local is gone when it runs.
  _bindings.BindTwoWay(
      vm, "IsSyncVisible", SyncVisibleList, [](auto& m) { return static_cast<int>(m.IsSyncVisible()); },
      [states](auto& m, int index) {
        if (index >= 0 && index < static_cast<int>(states.size())) m.SetIsSyncVisible(states[index]);
      });
  BuildSections();
}

// Requires a view model; OnNavigatedTo calls it only after testing for one.
void SyncAdminPage::BuildSections() {
  while (auto* item = _sectionsLayout->takeAt(0)) {
    // A layout item taken out belongs to the caller and does not own its widget, so both are
    // deleted. Deleting a list also ends its connection below.
    delete item->widget();
    delete item;
  }
  SnapshotLists.clear();
  for (const auto& section : _viewModel->SnapshotConfigVMs()) {
    auto* title = new QLabel(QString::fromStdString(section->Title()), SnapshotSections);
    title->setProperty("textRole", "caption");
    _sectionsLayout->addWidget(title);
    auto* list = new QComboBox(SnapshotSections);
    list->setObjectName(QString::fromStdString(section->Title()));
    const auto& values = section->AllValues();
    // Stays -1 when no value matches, which leaves the list with no selection. With three values
    // and the second selected it becomes 1; if several matched, the last would win.
    int selected = -1;
    for (std::size_t i = 0; i < values.size(); ++i) {
      list->addItem(QString::fromStdString(values[i]->Label()));
      if (values[i] == section->SelectedValue()) selected = static_cast<int>(i);
    }
    list->setCurrentIndex(selected);
    // Connected after the selection is shown: showing it applies nothing.
    std::weak_ptr weak = section;
    connect(list, &QComboBox::currentIndexChanged, list, [weak](int index) {
      // The handler holds the setting weakly, so the list does not prolong its life; a change
      // after it has gone does nothing. The index is checked against the values as they are now,
      // not as they were when the list was filled.
      auto current = weak.lock();
      if (current && index >= 0 && index < static_cast<int>(current->AllValues().size()))
        current->SetSelectedValue(current->AllValues()[index]);
    });
    _sectionsLayout->addWidget(list);
    SnapshotLists.push_back(list);
  }
}

FireAndForget SyncAdminPage::ResetStorage() {
  // A copy on the coroutine's frame keeps the view model alive across the wait, even if the page
  // is destroyed or given another one.
  auto vm = _viewModel;
  if (!vm) co_return;
  // Becomes null when the page is destroyed, so after the wait the page is reached through this
  // pointer only.
  QPointer<SyncAdminPage> self = this;
  const bool marked = co_await vm->ResetStorageButtonClicked();
  // The question replaced the menu; the page may be gone.
  if (self && marked) self->ResetStorageNote->show();
}

}  // namespace Korvane::AdminMenu::Pages
