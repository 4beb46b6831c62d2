/*
 * Builds the dialogs of an assembly import and ties two of them to a shared view model. Model
 * properties flow through bindings into the widgets, button clicks call the model, and the model's
 * Close event hides the dialog. The end of an import hangs on Detach: it hands the model out once,
 * and a path that closes without cancelling calls it before Hide, so the later Closed handler
 * finds nothing to cancel. Any path that leaves the model attached ends in Cancel, from the Closed
 * handler or the destructor. The failed dialog has no model and only shows two texts.
 */
#include "UI.Controls/ImportExport/ImportAssemblyDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using ImportExport::ImportAssemblyViewModel;
using ModelCore::XRefLinkQuality;
using Platform::UI::Tr;

namespace {

QLabel* PlainLabel(const QString& text, QWidget* parent, bool wrap = false) {
  auto* label = new QLabel(text, parent);
  // Names, paths and error texts come from outside the interface, so characters such as "<" must
  // show as typed and not be taken for markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  return label;
}

ThemedImage* Icon(const ThemedImageConfiguration& configuration, int size, QWidget* parent) {
  auto* image = new ThemedImage(parent);
  image->setFixedSize(size, size);
  image->SetImageConfiguration(configuration);
  return image;
}

// An icon beside a text: the assembly, the folder, the part counts.
QHBoxLayout* IconRow(ThemedImage* icon) {
  // The row has no parent yet: the caller adds the text beside the icon and then passes the row to
  // addLayout, which takes ownership.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(icon, 0, Qt::AlignVCenter);
  return row;
}

// fromStdString reads the bytes as UTF-8, so the strings of the view model have to be in that
// encoding.
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ---- import dialog ----

ImportAssemblyDialog::ImportAssemblyDialog(std::shared_ptr<ImportAssemblyViewModel> viewModel)
    : AssemblyImageConfiguration("assembly-file", EnumImageType::BaseOnly),
      AssemblyPartImageConfiguration("assemblyPart-file", EnumImageType::BaseOnly),
      FolderImageConfiguration("items_folder", EnumImageType::BaseOnly),
      CheckMarkIconConfiguration("checkmark-icon", EnumImageType::DarkLight),
      CricitalErrorIconConfiguration("criticalerror-icon", EnumImageType::DarkLight),
      WarningIconConfiguration("warning-icon", EnumImageType::DarkLight),
      ErrorIconConfiguration("error-icon", EnumImageType::DarkLight),
      _importAssemblyViewModel(std::move(viewModel)) {
  // The view model may be null: the dialog then shows its frame with four empty groups and zero
  // counts, and nothing is bound.
  SetTitle(Tr("AssemblyLoader.ImportAssembly.title.Win"));
  SetPrimaryButtonText(Tr("AssemblyLoader.ImportAssembly.continue.Win"));
  SetSecondaryButtonText(Tr("General.cancel"));
  SetDefaultButton(App::ContentDialogResult::Primary);

  auto* content = new QWidget();
  content->setMinimumWidth(560);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);

  auto* source = PlainLabel(Tr("AssemblyLoader.ImportAssembly.source.Win"), content);
  source->setProperty("textRole", "sectionTitle");
  layout->addWidget(source);
  auto* assemblyRow = IconRow(Icon(AssemblyImageConfiguration, 24, content));
  RootAssemblyNameText = PlainLabel({}, content);
  RootAssemblyNameText->setObjectName("RootAssemblyNameText");
  assemblyRow->addWidget(RootAssemblyNameText, 1);
  layout->addLayout(assemblyRow);

  auto* referenced = PlainLabel(Tr("ImportExport.Import.ImportOptions.assembly.referenceComponents.Win"), content);
  referenced->setProperty("textRole", "sectionTitle");
  layout->addSpacing(8);
  layout->addWidget(referenced);
  auto* folderRow = IconRow(Icon(FolderImageConfiguration, 24, content));
  AssemblyPartFolderText = PlainLabel({}, content, true);
  AssemblyPartFolderText->setObjectName("AssemblyPartFolderText");
  folderRow->addWidget(AssemblyPartFolderText, 1);
  BrowseButton = new QPushButton(Tr("AssemblyLoader.ImportAssembly.browse.Win"), content);
  BrowseButton->setObjectName("BrowseButton");
  folderRow->addWidget(BrowseButton);
  layout->addLayout(folderRow);

  auto* countRow = IconRow(Icon(AssemblyPartImageConfiguration, 24, content));
  countRow->addWidget(PlainLabel(Tr("AssemblyLoader.ImportAssembly.referenced.Win"), content));
  ReferencedCountTextBlock = PlainLabel("0", content);
  ReferencedCountTextBlock->setObjectName("ReferencedCountTextBlock");
  countRow->addWidget(ReferencedCountTextBlock);
  countRow->addSpacing(16);
  countRow->addWidget(PlainLabel(Tr("AssemblyLoader.ImportAssembly.selected.Win"), content));
  SelectedCountTextBlock = PlainLabel("0", content);
  SelectedCountTextBlock->setObjectName("SelectedCountTextBlock");
  countRow->addWidget(SelectedCountTextBlock);
  countRow->addStretch(1);
  layout->addLayout(countRow);

  // The four groups scroll together when the assembly has many parts.
  auto* groups = new QWidget();
  // The layout is set and filled before scroll->setWidget, which also takes ownership of this
  // parentless widget.
  auto* groupsLayout = new QVBoxLayout(groups);
  groupsLayout->setContentsMargins(0, 0, 0, 0);
  groupsLayout->setSpacing(6);
  auto selector = [&](const char* name, const char* titleKey, XRefLinkQuality quality,
                      const ThemedImageConfiguration& icon, bool autoExpand) {
    auto* group = new ImportAssemblyComponentSelector(groups);
    group->setObjectName(name);
    group->SetTitle(Tr(titleKey));
    group->SetIcon(icon);
    group->SetAutoExpand(autoExpand);
    // This shared_ptr points at the row collection but shares ownership of the whole view model.
    // The group thus keeps the model alive for as long as it shows the rows, even after Detach has
    // emptied the dialog's own pointer. It relies on the collection being part of what the model
    // owns.
    if (_importAssemblyViewModel)
      group->SetComponents(std::shared_ptr<ImportAssemblyComponentSelector::Collection>(
          _importAssemblyViewModel, &_importAssemblyViewModel->GetXRefCollectionByLinkQuality(quality)));
    // Subscribed after SetComponents, so the counts a group raises while it is first filled reach
    // nobody here. That matters because the four group pointers are still being assigned at that
    // time; the direct OnSelectionChanged call further down makes the first sum.
    _subscriptions.push_back(group->SelectionChanged.Subscribe([this] { OnSelectionChanged(); }));
    groupsLayout->addWidget(group);
    return group;
  };
  // The groups that need a decision open by themselves; the matching ones stay closed.
  MatchingComponents = selector("MatchingComponents", "AssemblyLoader.ImportAssembly.matchingComponents.Win",
                                XRefLinkQuality::Verified, CheckMarkIconConfiguration, false);
  MissingComponents = selector("MissingComponents", "AssemblyLoader.ImportAssembly.missingComponents.Win",
                               XRefLinkQuality::Missing, CricitalErrorIconConfiguration, true);
  MismatchedComponents = selector("MismatchedComponents", "AssemblyLoader.ImportAssembly.mismatchedComponents.Win",
                                  XRefLinkQuality::Mismatched, ErrorIconConfiguration, true);
  UnreliableComponents = selector("UnreliableComponents", "AssemblyLoader.ImportAssembly.unreliableComponents.Win",
                                  XRefLinkQuality::Unreliable, WarningIconConfiguration, true);
  groupsLayout->addStretch(1);
  auto* scroll = new QScrollArea(content);
  scroll->setObjectName("ComponentGroups");
  scroll->setWidget(groups);
  // The groups follow the width of the view, so long folder and error texts wrap instead of
  // forcing a sideways scroll.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMinimumHeight(260);
  layout->addWidget(scroll, 1);
  SetContent(content);
  // Picks up the groups' first counts, now that all four pointers are set.
  OnSelectionChanged();

  if (_importAssemblyViewModel) {
    // The lambdas hold their own share of the model, so they stay usable after Detach has emptied
    // the member. They end with _bindings.Reset in the destructor.
    auto vm = _importAssemblyViewModel;
    RootAssemblyNameText->setText(Text(vm->RootAssemblyName()));
    _bindings.Bind(vm, "CanBeImported", [this, vm] { SetIsPrimaryButtonEnabled(vm->CanBeImported()); });
    // Disabling a widget disables its children too, so the groups and the browse button are all
    // blocked during loading.
    _bindings.Bind(vm, "IsLoading", [this, vm] { setEnabled(IsDialogEnabled(vm->IsLoading())); });
    _bindings.Bind(vm, "AssemblyPartFolder",
                   [this, vm] { AssemblyPartFolderText->setText(Text(vm->AssemblyPartFolder())); });
    // Kept apart from _subscriptions so that Detach can end this one alone.
    _viewModelClose = vm->Close.Subscribe([this] { OnViewModelClose(); });
  }
  _subscriptions.push_back(PrimaryButtonClick.Subscribe(
      [this](Platform::UI::ContentDialogButtonClickEventArgs& args) { OnContinueWithSelectedClicked(args); }));
  // The secondary button has no handler here: its cancel comes from this event, like that of any
  // other way of closing.
  _subscriptions.push_back(Closed.Subscribe([this](App::ContentDialogResult) { OnDialogClosed(); }));
  connect(BrowseButton, &QPushButton::clicked, this, [this] { OnBrowseClicked(); });
}

ImportAssemblyDialog::~ImportAssemblyDialog() {
  // The bindings go before Cancel, so a property change that Cancel may cause can't reach a dialog
  // being destroyed. If Closed came earlier, Detach returns null here and Cancel isn't called a
  // second time.
  _bindings.Reset();
  // Gone without closing: the import must still end.
  if (auto vm = Detach()) vm->Cancel();
}

std::shared_ptr<ImportAssemblyViewModel> ImportAssemblyDialog::Detach() {
  // The Close link is cut before the model is handed out, so a Cancel that raises Close doesn't
  // come back into this dialog. The first caller gets the model and later ones get null, which
  // limits Cancel to one call.
  _viewModelClose = {};
  return std::exchange(_importAssemblyViewModel, nullptr);
}

void ImportAssemblyDialog::OnContinueWithSelectedClicked(Platform::UI::ContentDialogButtonClickEventArgs& args) {
  // The view model closes the dialog once the record is handed on.
  args.Cancel = true;
  // The local copy keeps the model alive through the call, since a Close raised inside it empties
  // the member by way of Detach.
  if (auto vm = _importAssemblyViewModel) vm->ContinueWithSelected();
}

FireAndForget ImportAssemblyDialog::OnBrowseClicked() {
  // The coroutine keeps its own share of the model during the wait and touches nothing of the
  // dialog afterwards, so the dialog may close meanwhile. The result isn't needed: a new folder
  // shows through the AssemblyPartFolder binding.
  if (auto vm = _importAssemblyViewModel) co_await vm->BrowseAsync();
}

// Adds up what the groups last reported and doesn't walk the rows. Groups at 3/5, 0/2, 1/1 and 0/0
// give 8 referenced and 4 selected.
void ImportAssemblyDialog::OnSelectionChanged() {
  int total = 0;
  int selected = 0;
  for (auto* group : {MatchingComponents, MissingComponents, MismatchedComponents, UnreliableComponents}) {
    if (!group) continue;
    total += group->Total();
    selected += group->Selected();
  }
  ReferencedCountTextBlock->setText(QString::number(total));
  SelectedCountTextBlock->setText(QString::number(selected));
}

void ImportAssemblyDialog::OnViewModelClose() {
  // Must come before Hide: with the model still attached, OnDialogClosed would cancel an import
  // that the model itself has just finished with.
  Detach();
  Hide();
}

void ImportAssemblyDialog::OnDialogClosed() {
  // A model still attached here means that the dialog was closed from outside the model, which
  // counts as a cancel.
  if (auto vm = Detach()) vm->Cancel();
}

// ---- folder access dialog ----

ImportAssemblyFolderAccessPermissionDialog::ImportAssemblyFolderAccessPermissionDialog(
    std::shared_ptr<ImportAssemblyViewModel> viewModel)
    : AssemblyImageConfiguration("assembly-file", EnumImageType::BaseOnly),
      _importAssemblyViewModel(std::move(viewModel)) {
  // Select and Cancel are buttons in the content, so a click on Select doesn't close the dialog by
  // itself; OnSelectClickAsync hides it once a folder was picked. With a null view model the name
  // stays blank and Select does nothing.
  SetTitle(Tr("AssemblyLoader.FolderAccessDialog.title.Win"));
  auto* content = new QWidget();
  content->setMinimumWidth(440);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* assemblyRow = IconRow(Icon(AssemblyImageConfiguration, 32, content));
  RootAssemblyNameText = PlainLabel({}, content);
  RootAssemblyNameText->setObjectName("RootAssemblyNameText");
  RootAssemblyNameText->setProperty("textRole", "sectionTitle");
  assemblyRow->addWidget(RootAssemblyNameText, 1);
  layout->addLayout(assemblyRow);
  DescriptionText = PlainLabel(Tr("AssemblyLoader.FolderAccessDialog.description.Win"), content, true);
  DescriptionText->setObjectName("DescriptionText");
  layout->addWidget(DescriptionText);
  LearnMoreButton = new QPushButton(Tr("AssemblyLoader.FolderAccessDialog.learnMore.Win"), content);
  LearnMoreButton->setObjectName("LearnMoreButton");
  LearnMoreButton->setFlat(true);
  LearnMoreButton->setCursor(Qt::PointingHandCursor);
  layout->addWidget(LearnMoreButton, 0, Qt::AlignLeft);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  SelectButton = new QPushButton(Tr("AssemblyLoader.FolderAccessDialog.select.Win"), content);
  SelectButton->setObjectName("SelectButton");
  SelectButton->setProperty("accent", true);
  SelectButton->setDefault(true);
  buttons->addWidget(SelectButton);
  CancelButton = new QPushButton(Tr("General.cancel"), content);
  CancelButton->setObjectName("CancelButton");
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  SetContent(content);

  if (_importAssemblyViewModel) {
    auto vm = _importAssemblyViewModel;
    RootAssemblyNameText->setText(Text(vm->RootAssemblyName()));
    _bindings.Bind(vm, "IsLoading", [this, vm] { setEnabled(IsDialogEnabled(vm->IsLoading())); });
    _viewModelClose = vm->Close.Subscribe([this] { OnViewModelClose(); });
  }
  _subscriptions.push_back(Closed.Subscribe([this](App::ContentDialogResult) { OnDialogClosed(); }));
  connect(SelectButton, &QPushButton::clicked, this, [this] { OnSelectClickAsync(); });
  connect(LearnMoreButton, &QPushButton::clicked, this, [this] { OnLearnMoreClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { OnCancelClicked(); });
}

ImportAssemblyFolderAccessPermissionDialog::~ImportAssemblyFolderAccessPermissionDialog() {
  _bindings.Reset();
  // Cancels only if the dialog goes while still attached; once Closed was handled, the model is
  // already detached.
  if (auto vm = Detach()) vm->Cancel();
}

std::shared_ptr<ImportAssemblyViewModel> ImportAssemblyFolderAccessPermissionDialog::Detach() {
  _viewModelClose = {};
  return std::exchange(_importAssemblyViewModel, nullptr);
}

FireAndForget ImportAssemblyFolderAccessPermissionDialog::OnSelectClickAsync() {
  auto vm = _importAssemblyViewModel;
  if (!vm) co_return;
  // The dialog may be gone when the pick ends: hold it only weakly across the wait.
  std::weak_ptr<Platform::UI::ContentDialog> weak = weak_from_this();
  const bool picked = co_await vm->BrowseAsync();
  auto self = weak.lock();
  // The order of the tests matters: self is checked first because reading _importAssemblyViewModel
  // needs a living dialog. An abandoned pick leaves the dialog open for another try. A pointer
  // that differs from vm means the dialog was closed or detached during the wait, so there is
  // nothing left to hide.
  if (!self || !picked || _importAssemblyViewModel != vm) co_return;
  // The importer goes on with the re-prepared record: closing is no cancel.
  Detach();
  Hide();
}

void ImportAssemblyFolderAccessPermissionDialog::OnLearnMoreClick() {
  if (_importAssemblyViewModel) _importAssemblyViewModel->LearnMore();
}

// Hides without Detach, unlike the successful pick, so that OnDialogClosed still finds the model
// and cancels the import.
void ImportAssemblyFolderAccessPermissionDialog::OnCancelClicked() { Hide(); }

void ImportAssemblyFolderAccessPermissionDialog::OnViewModelClose() {
  // As in the import dialog, detaching first keeps the hide from counting as a cancel.
  Detach();
  Hide();
}

void ImportAssemblyFolderAccessPermissionDialog::OnDialogClosed() {
  // Detaches in either case, so when Cancel is skipped during loading, the destructor doesn't make
  // up for it later. Closed with no loading under way, the dialog does cancel.
  auto vm = Detach();
  // Replaced while a granted folder is being prepared: that prepare carries the import on.
  if (vm && !vm->IsLoading()) vm->Cancel();
}

// ---- failed dialog ----

ImportAssemblyFailedDialog::ImportAssemblyFailedDialog(const std::string& assemblyFileName, const std::string& errorText)
    : AssemblyImageConfiguration("assembly-file", EnumImageType::BaseOnly) {
  // Both texts are set once here and nothing is subscribed, so closing this dialog has no effect
  // on an import.
  SetTitle(Tr("Import.Failure.title"));
  SetCloseButtonText(Tr("General.close"));
  auto* content = new QWidget();
  content->setMinimumWidth(400);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* assemblyRow = IconRow(Icon(AssemblyImageConfiguration, 32, content));
  AssemblyTextBlock = PlainLabel(Text(assemblyFileName), content);
  AssemblyTextBlock->setObjectName("AssemblyTextBlock");
  AssemblyTextBlock->setProperty("textRole", "sectionTitle");
  assemblyRow->addWidget(AssemblyTextBlock, 1);
  layout->addLayout(assemblyRow);
  ErrorTextBlock = PlainLabel(Text(errorText), content, true);
  ErrorTextBlock->setObjectName("ErrorTextBlock");
  layout->addWidget(ErrorTextBlock);
  SetContent(content);
}

}  // namespace Korvane::UI::Controls
