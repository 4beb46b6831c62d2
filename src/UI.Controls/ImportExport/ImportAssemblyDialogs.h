/*
 * Declares the dialogs an assembly import shows: choosing components, asking for a folder and
 * reporting a failure. The first two share one pattern: they hold the view model by shared
 * pointer, follow it through bindings and a Close subscription, and give it up through Detach,
 * after which closing no longer cancels. The third takes its texts in the constructor and holds no
 * model.
 */
#pragma once

#include <memory>
#include <string>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/ImportExport/ImportAssemblyViewModel.h"
#include "Core/Task.h"
#include "Platform.UI/Bindings.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/ImportExport/ImportAssemblyComponentSelector.h"

class QLabel;
class QPushButton;

namespace Korvane::UI::Controls {

class ThemedImage;

// The references of an assembly in four groups by link quality: the user may grant another
// folder, replace single part files, choose the components, then continue or cancel. Closing it
// any way but continue cancels the import, once.
class ImportAssemblyDialog : public ContentDialogBase {
  Q_OBJECT
public:
  explicit ImportAssemblyDialog(std::shared_ptr<ImportExport::ImportAssemblyViewModel> viewModel);
  ~ImportAssemblyDialog() override;

  // Static and free of state, so the rule can be checked without building a dialog.
  static bool IsDialogEnabled(bool isLoading) { return !isLoading; }

  Foundation::ThemedImageConfiguration AssemblyImageConfiguration;
  Foundation::ThemedImageConfiguration AssemblyPartImageConfiguration;
  Foundation::ThemedImageConfiguration FolderImageConfiguration;
  Foundation::ThemedImageConfiguration CheckMarkIconConfiguration;
  Foundation::ThemedImageConfiguration CricitalErrorIconConfiguration;
  Foundation::ThemedImageConfiguration WarningIconConfiguration;
  Foundation::ThemedImageConfiguration ErrorIconConfiguration;

  // Children of the dialog's content, freed by Qt's parent ownership and not by these pointers.
  // OnSelectionChanged reads all four.
  ImportAssemblyComponentSelector* MatchingComponents;
  ImportAssemblyComponentSelector* MissingComponents;
  ImportAssemblyComponentSelector* MismatchedComponents;
  ImportAssemblyComponentSelector* UnreliableComponents;
  QPushButton* BrowseButton;
  QLabel* ReferencedCountTextBlock;
  QLabel* SelectedCountTextBlock;
  QLabel* RootAssemblyNameText;
  QLabel* AssemblyPartFolderText;

  // Turns false at the first Detach and stays so, as no method sets the model again.
  bool IsAttached() const { return _importAssemblyViewModel != nullptr; }

private:
  void OnContinueWithSelectedClicked(Platform::UI::ContentDialogButtonClickEventArgs& args);
  FireAndForget OnBrowseClicked();
  void OnSelectionChanged();
  void OnViewModelClose();
  void OnDialogClosed();
  std::shared_ptr<ImportExport::ImportAssemblyViewModel> Detach();

  std::shared_ptr<ImportExport::ImportAssemblyViewModel> _importAssemblyViewModel;
  std::vector<Subscription> _subscriptions;
  // Separate from _subscriptions because Detach ends it early, while the others last as long as
  // the dialog.
  Subscription _viewModelClose;
  // Its callbacks share ownership of the model, so the model can outlive Detach until the
  // destructor resets them.
  Platform::UI::Bindings _bindings;
};

// Asks for the folder that holds the assembly's part files.
class ImportAssemblyFolderAccessPermissionDialog : public ContentDialogBase {
  Q_OBJECT
public:
  explicit ImportAssemblyFolderAccessPermissionDialog(std::shared_ptr<ImportExport::ImportAssemblyViewModel> viewModel);
  ~ImportAssemblyFolderAccessPermissionDialog() override;

  static bool IsDialogEnabled(bool isLoading) { return !isLoading; }

  Foundation::ThemedImageConfiguration AssemblyImageConfiguration;

  QLabel* RootAssemblyNameText;
  QLabel* DescriptionText;
  QPushButton* LearnMoreButton;
  QPushButton* SelectButton;
  QPushButton* CancelButton;

  bool IsAttached() const { return _importAssemblyViewModel != nullptr; }

private:
  // Waits for the folder pick and goes on only if the dialog still exists and has the same model;
  // the dialog must be owned by a shared_ptr.
  FireAndForget OnSelectClickAsync();
  void OnLearnMoreClick();
  void OnCancelClicked();
  void OnViewModelClose();
  void OnDialogClosed();
  // Returns the model to the first caller and null to later ones.
  std::shared_ptr<ImportExport::ImportAssemblyViewModel> Detach();

  std::shared_ptr<ImportExport::ImportAssemblyViewModel> _importAssemblyViewModel;
  std::vector<Subscription> _subscriptions;
  Subscription _viewModelClose;
  Platform::UI::Bindings _bindings;
};

// The native prepare failed: the assembly's file name and the component's text.
class ImportAssemblyFailedDialog : public ContentDialogBase {
  Q_OBJECT
public:
  // Both strings are converted into the labels, so the caller needn't keep them.
  ImportAssemblyFailedDialog(const std::string& assemblyFileName, const std::string& errorText);

  Foundation::ThemedImageConfiguration AssemblyImageConfiguration;
  QLabel* ErrorTextBlock;
  QLabel* AssemblyTextBlock;
};

}  // namespace Korvane::UI::Controls
