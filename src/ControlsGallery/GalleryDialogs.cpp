/*
 * Holds the table of dialogs the gallery can open, each a name paired with a function that builds
 * the dialog on sample inputs. The table is made on the first call and then stays for the life of
 * the program, but no dialog or view model exists until an entry's make function is called, and
 * each call builds afresh. Small helpers supply what several entries need: a first-run dialog on a
 * chosen page and a sync conflict with two revisions. The export dialog gets a requester that
 * works out sheet scales for one fixed box.
 */
#include "ControlsGallery/GalleryDialogs.h"

#include "ControlsGallery/AssemblySamples.h"
#include "Korvane/Onboarding/OnboardingDialog.h"
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"
#include "Korvane/Sync/SyncConfirmKeepBothDialog.h"
#include "Korvane/Sync/SyncResolveConflictDialog.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTDrawingSheets.h"
#include "ModelCore/ViewNavigation.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/Dialogs/DrawingExportDialog.h"
#include "UI.Controls/Dialogs/EnableSyncDialog.h"
#include "UI.Controls/Dialogs/ImportSTLInfoDialog.h"
#include "UI.Controls/Dialogs/ImportUnitsDialog.h"
#include "UI.Controls/Dialogs/NavigationPresetSelectionDialog.h"
#include "UI.Controls/Dialogs/NewSideMenuTourDialog.h"
#include "UI.Controls/Dialogs/SyncAlertDialogs.h"
#include "UI.Controls/Dialogs/WorkspaceAlertDialogs.h"
#include "UI.Controls/ImportExport/ImportAssemblyDialogs.h"
#include "UI.Controls/ImportExport/ThreeMFIsBetterThanSTLDialog.h"
#include "Platform.UI/Texts.h"

namespace Korvane::ControlsGallery {

using Platform::UI::Tr;

using namespace Korvane::UI::Controls;
using Platform::UI::MakeDialog;
using ModelCore::OnboardingTypeEnum;
using Onboarding::OnboardingPageType;

namespace {

// The scale at which a 400 × 250 × 150 mm housing's base views fit each sheet.
class HousingScale : public Dialogs::IOptimalSheetScaleRequester {
public:
  // Answers inside the call, so the callback has run by the time this returns. Only the sheet size
  // and orientation change the result; the box stays 400 by 250 by 150.
  void GetOptimalSheetScale(ModelCore::DrawingSheetSize size, ModelCore::DrawingOrientation orientation,
                            std::function<void(std::optional<ModelCore::DrawingScale>)> callback) override {
    callback(ModelCore::MTDrawingSheets::OptimalScale(size, orientation, {400, 250, 150}));
  }
};

// Each call makes a new view model, so going through the pages in one opening doesn't move the
// start page of the next. The entries that use this differ only in that page.
std::shared_ptr<Platform::UI::ContentDialog> FirstRunDialog(OnboardingPageType start, OnboardingTypeEnum type) {
  return MakeDialog<Onboarding::OnboardingDialog>(std::make_shared<Onboarding::OnboardingDialogViewModel>(start, type));
}

// A design edited here and, later, elsewhere.
std::shared_ptr<Dashboard::SyncResolveConflictViewModel> ConflictSample() {
  // Builds a new conflict on each call, because the dialogs that take it may change it.
  // SyncConfirmKeepBothDialog's entry already does so before its dialog exists.
  auto vm = std::make_shared<Dashboard::SyncResolveConflictViewModel>(nullptr, nullptr, ModelCore::MTProjectID{"gallery"},
                                                                      ModelCore::MTRemoteProjectID{"gallery-remote"});
  // The clock is read once, so the two revisions are exactly one hour apart: 3,600,000 ms is 60 ×
  // 60 × 1000. If the remote one is stamped 15:00, the local one is stamped 14:00.
  const auto now = DateTimeOffset::Now();
  auto local = std::make_shared<Dashboard::DashboardItemProjectViewModel>(
      ModelCore::MTProjectID{"gallery"}, "Gearbox housing", DateTimeOffset::FromUnixMilliseconds(now.ToUnixMilliseconds() - 3'600'000),
      ModelCore::ProjectCompatibility::Compatible);
  auto remote = std::make_shared<Dashboard::DashboardItemProjectViewModel>(
      ModelCore::MTProjectID{"gallery"}, "Gearbox housing", now, ModelCore::ProjectCompatibility::Compatible);
  // Local goes in first, then remote. Both carry the same project id and name, so only their date
  // and their place in the list tell them apart.
  vm->ConflictingRevisions().Append(local);
  vm->ConflictingRevisions().Append(remote);
  vm->SetRemoteEditingPlatform(ModelCore::EditingPlatform::MacOS);
  return vm;
}

}  // namespace

// A function-local static: it is filled once, on the first call, and C++ guards that against
// concurrent callers. The returned reference stays valid, so a caller may walk it without a copy.
// The names serve as keys: the gallery's combo box lists them and hands the chosen one to
// OpenDialog, so a new entry needs a name not used by another.
const std::vector<GalleryDialog>& GalleryDialogs() {
  static const std::vector<GalleryDialog> dialogs = {
      {"ConfirmDialog",
       [] {
         // Both labels are paired with a null action, so the sample has no deletion to run
         // whichever one is chosen.
         return MakeDialog<ConfirmDialog>(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
             "Delete this design?", "Bracket v2 and its drawings are removed from this device.", nullptr, 1,
             std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{{"Cancel", nullptr}, {"Delete", nullptr}}));
       }},
      {"RelaunchDialog",
       [] {
         // The actions are added after the dialog is made, confirm before later. Their texts go
         // through Tr inside the function, so they are looked up at each opening and not when the
         // table is built.
         auto dialog = MakeDialog<RelaunchDialog>();
         dialog->AddAction(Tr("LanguageChange.RelaunchDialog.confirm"), nullptr, true);
         dialog->AddAction(Tr("LanguageChange.RelaunchDialog.later.Win"), nullptr,
                           false);
         return dialog;
       }},
      {"EnableSyncDialog", [] { return MakeDialog<EnableSyncDialog>(); }},
      {"SyncResolveConflictDialog", [] { return MakeDialog<Sync::SyncResolveConflictDialog>(ConflictSample()); }},
      {"SyncConfirmKeepBothDialog",
       [] {
         auto vm = ConflictSample();
         // Runs before the dialog receives the view model, so the dialog starts from the name this
         // call sets.
         vm->ResetDuplicateName();
         return MakeDialog<Sync::SyncConfirmKeepBothDialog>(vm);
       }},
      {"ImportSTLInfoDialog",
       [] { return MakeDialog<ImportSTLInfoDialog>(std::make_shared<Dialogs::ImportSTLInfoDialogViewModel>(nullptr)); }},
      {"ThreeMFIsBetterThanSTLDialog",
       [] {
         return MakeDialog<ThreeMFIsBetterThanSTLDialog>(
             std::make_shared<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel>(nullptr));
       }},
      {"DrawingExportDialog",
       [] {
         // The options are filled in before the view model is made from them. The callback at the
         // end ignores what it is given, so the options chosen in the dialog lead to no export
         // here.
         ModelCore::MTDrawingExportOptions options;
         options.FileName = "Gearbox housing";
         options.IncludeBaseViews = true;
         options.SheetSize = ModelCore::DrawingSheetSize::ISO_A4;
         options.SheetOrientation = ModelCore::DrawingOrientation::Landscape;
         return MakeDialog<DrawingExportDialog>(std::make_shared<Dialogs::DrawingExportDialogViewModel>(
             options, std::make_shared<HousingScale>(), [](std::optional<ModelCore::MTDrawingExportOptions>) {}));
       }},
      {"ImportUnitsDialog",
       [] {
         return MakeDialog<ImportUnitsDialog>(
             std::make_shared<Dialogs::UnitSelectionDialogViewModel>(true, ModelCore::Unit::Millimeter, nullptr));
       }},
      {"NavigationPresetSelectionDialog",
       [] {
         // The navigation object is made for this one dialog, so the entry doesn't hand it one
         // that another part of the gallery holds.
         return MakeDialog<NavigationPresetSelectionDialog>(
             std::make_shared<Dialogs::NavigationPresetDialogViewModel>(std::make_shared<ModelCore::MTViewNavigation>()),
             NavigationPresetSelectionDialog::OpenedFrom::Settings);
       }},
      {"SyncOptOutDialog", [] { return SyncAlertDialogs::CreateOptOutDialog(nullptr); }},
      {"NewerWorkspaceDialog", [] { return WorkspaceAlertDialogs::CreateNewerThanSupportedWorkspaceDialogForExistingWorkspace(); }},
      {"ImportToDialog",
       [] { return WorkspaceAlertDialogs::CreateImportToDialog("Gearbox housing.step", nullptr, nullptr); }},
      {"ImportAssemblyDialog", [] { return MakeDialog<ImportAssemblyDialog>(SampleAssembly()); }},
      {"ImportAssemblyFolderAccessPermissionDialog",
       [] { return MakeDialog<ImportAssemblyFolderAccessPermissionDialog>(SampleAssembly()); }},
      {"ImportAssemblyFailedDialog",
       [] {
         // The file name and the reason are plain sample texts; no import is tried to produce
         // them.
         return MakeDialog<ImportAssemblyFailedDialog>("gearbox.sldasm",
                                                       "The file is not an assembly this version can read.");
       }},
      {"OnboardingDialog", [] { return FirstRunDialog(OnboardingPageType::Welcome, OnboardingTypeEnum::Initial); }},
      {"OnboardingDialogDeviceSelection",
       [] { return FirstRunDialog(OnboardingPageType::DeviceSelection, OnboardingTypeEnum::Initial); }},
      {"OnboardingDialogCongrats", [] { return FirstRunDialog(OnboardingPageType::Congrats, OnboardingTypeEnum::Initial); }},
      {"OnboardingDialogSurvey", [] { return FirstRunDialog(OnboardingPageType::Survey, OnboardingTypeEnum::Initial); }},
      {"NewSideMenuTourDialog", [] { return MakeDialog<NewSideMenuTourDialog>(); }},
      // Without an editor behind them the choices only close the dialogs.
      {"GetStartedDialog", [] { return Onboarding::PostOnboardingSelectionDialog::MakeGetStartedDialog(nullptr); }},
      {"VisualizationGetStartedDialog",
       [] { return Onboarding::PostOnboardingSelectionDialog::MakeVisualizationGetStartedDialog(nullptr, {}); }},
      {"DrawingGetStartedDialog",
       [] { return Onboarding::PostOnboardingSelectionDialog::MakeDrawingGetStartedDialog(nullptr, {}, {}, nullptr); }},
  };
  return dialogs;
}

}  // namespace Korvane::ControlsGallery
