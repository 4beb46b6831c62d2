/*
 * Takes an export from the dialog to a finished file and reports the outcome through events.
 * Workspace and drawing exports ask for a target, let the component write into a temporary folder,
 * and move the result onto the target from a completion callback; images are saved straight to the
 * target. The temporary folder is shared by the exports of the process, so clean-up after one must
 * leave the others' files alone. Coroutines hold a shared pointer to the exporter while they wait,
 * whereas callbacks given to others hold a weak one and do nothing once it is gone.
 */
#include "AppLogic/ImportExport/Exporter.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "AppLogic/ImportExport/ExportDialogViewModel.h"
#include "AppLogic/Foundation/KnownFileTypes.h"
#include "AppLogic/Foundation/TemporaryFile.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/Localization.h"
#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::ImportExport {

namespace fs = std::filesystem;
using ModelCore::ExportFormat;
using ModelCore::Localization;
using ModelCore::MTExportOptions;

namespace {

// Set once the folder has been prepared in this process. From then on its contents may belong to
// an export still running, so they are no longer cleared.
bool gExportFolderUsed = false;

// Fills in the first "{0}" only. A text without the placeholder comes back unchanged, so the
// argument is then not shown.
std::string Formatted(std::string_view key, const std::string& argument) {
  std::string text = Localization::LocalizedString(key);
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, argument);
  return text;
}

// Names the file that could not be made.
std::string CreateError(const fs::path& file) {
  return Formatted("Export.Feedback.Failure.Description.createError.Win", file.string());
}

// Characters no file name may hold on any system we exchange files with.
bool IsInvalidFileNameChar(unsigned char c) {
  // The unsigned parameter matters: bytes of 0x80 and above, as in UTF-8 letters, would be
  // negative as signed characters and count as control characters.
  return c < 0x20 || c == 0x7f || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}
// Of those, the ones no path may hold.
bool HasInvalidPathChar(const std::string& text) {
  // Separators, the colon, "*" and "?" pass here, although IsInvalidFileNameChar refuses them.
  return std::any_of(text.begin(), text.end(), [](unsigned char c) {
    return c < 0x20 || c == 0x7f || std::string_view("\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// Swaps character for character, so the length stays the same: "A/B: 1" becomes "A_B_ 1".
std::string ReplaceInvalidFileNameChars(std::string name) {
  for (char& c : name)
    if (IsInvalidFileNameChar(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// A name that stays one component of a path: no separators, never "." or "..", never empty.
std::string SafeFileNameComponent(const std::string& name) {
  std::string safe = ReplaceInvalidFileNameChars(name);
  // The search finds nothing for an empty name as well as for one made of dots alone, so both get
  // the default name. "../x" has already become ".._x" by now, which is a single component and is
  // kept.
  if (safe.find_first_not_of('.') == std::string::npos) return Exporter::kSuggestedExportFileName;
  return safe;
}

// The cast to unsigned char is required, because tolower is undefined for negative values other
// than EOF.
std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The drawing formats in the order the picker offers them, with their names and extensions.
struct DrawingFormatName {
  ModelCore::DrawingFileFormat format;
  const char* name;
  const char* extension;
};
// GetDrawingFileFormat compares these extensions with a lowercased one, so a new entry needs its
// dot and lower case to be found.
constexpr DrawingFormatName kDrawingFormats[] = {
    {ModelCore::DrawingFileFormat::DWG, "DWG", ".dwg"},
    {ModelCore::DrawingFileFormat::DXF, "DXF", ".dxf"},
    {ModelCore::DrawingFileFormat::DXB, "DXB", ".dxb"},
    {ModelCore::DrawingFileFormat::PDF, "PDF", ".pdf"},
};

// "yyyy-MM-dd HHmmss" of the instant in its own offset.
std::string LocalTimeStamp(const DateTimeOffset& time) {
  using namespace std::chrono;
  // The offset is added before the split into day and time, so the date follows local time:
  // 23:30:05 UTC at an offset of two hours gives the next day and "013005".
  const auto local = time.UtcTime + time.Offset;
  const auto day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{local - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld%02ld%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                static_cast<long>(clock.seconds().count()));
  return text;
}

// `file` with another extension; when a file of that name exists, "name (2).ext" and so on.
fs::path UniqueWithExtension(const fs::path& file, const std::string& extension) {
  std::error_code error;
  // The old extension is dropped first: "part.stl" with ".3mf" gives "part.3mf", then "part
  // (2).3mf", with numbers up to 9999. The links themselves are looked at, so a link with a
  // missing target still counts as a taken name.
  fs::path candidate = file.parent_path() / (file.stem().string() + extension);
  for (int n = 2; fs::exists(fs::symlink_status(candidate, error)) && n < 10000; ++n)
    candidate = file.parent_path() / (file.stem().string() + " (" + std::to_string(n) + ")" + extension);
  return candidate;
}

// Whether `file` lies inside `folder`, by whole components of both canonical paths.
bool IsInside(const fs::path& file, const fs::path& folder) {
  std::error_code error;
  // Both paths are resolved first, so neither ".." nor a link can make an outside file look like
  // an inside one. A path that cannot be resolved counts as outside.
  const fs::path f = fs::weakly_canonical(file, error);
  if (error) return false;
  const fs::path d = fs::canonical(folder, error);
  if (error) return false;
  auto [end, _] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  // All components of the folder must have matched. A plain text prefix would accept
  // "/tmp/ExportOld/a" for "/tmp/Export"; here "ExportOld" and "Export" differ. The folder itself
  // does not count, as it must not be moved or deleted like a result.
  return end == d.end() && f != d;
}

// A target the picker made and nothing filled is removed; one that holds anything stays.
void RemoveIfEmpty(const fs::path& file) {
  std::error_code error;
  // The status is that of the path itself, so a link is not a regular file and stays. A size that
  // cannot be read also leaves the file in place.
  if (fs::is_regular_file(fs::symlink_status(file, error)) && fs::file_size(file, error) == 0 && !error)
    fs::remove(file, error);
}

}  // namespace

// Gives the form the events carry: ".stl" becomes "STL" and ".x_t" becomes "X_T". No extension
// gives an empty type.
std::string Exporter::FileTypeOfExtension(const std::string& extension) {
  std::string type;
  for (char c : extension)
    if (c != '.') type += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return type;
}

// Raised on a real change only, so repeating the current state does not reach the listeners.
void Exporter::SetIsInExportFlow(bool value) {
  if (_isInExportFlow == value) return;
  _isInExportFlow = value;
  IsInExportFlowChanged.Raise(value);
}

// Decides whether the user is asked for a ZIP, which is when the export may consist of several
// files: one per group, or an OBJ with its materials. Without options the answer is no.
bool Exporter::UseCompressedFormatInFilePicker(const MTExportOptions* options) {
  if (!options) return false;
  if (options->EachGroupIntoSeparateFile) return true;
  const auto* obj = std::get_if<ModelCore::MTOBJExportOptions>(&options->FormatSpecific);
  return obj && obj->ColorExportMode == ModelCore::OBJColorExportMode::AsMaterials;
}

std::string Exporter::GetSuggestedFileName() {
  auto title = Workspace::WorkspaceStorage::CurrentProjectTitle();
  return ReplaceInvalidFileNameChars(title && !title->empty() ? *title : kSuggestedExportFileName);
}

std::string Exporter::GetSuggestedSketchFileName() {
  return GetSuggestedFileName() + " " + Localization::LocalizedString("Export.Sketches.suggestedname.postfix.Win");
}

// Gives the shared temporary folder, or nothing when there is no application data or the folder
// cannot be made. Callers must handle the empty result before they start the component.
Task<std::optional<fs::path>> Exporter::GetOrCreateExportFolder() {
  auto data = Platform::AppModel::ApplicationData::Current();
  if (!data) co_return std::nullopt;
  const fs::path folder = data->TemporaryFolder() / kExportFolder;
  std::error_code error;
  const auto status = fs::symlink_status(folder, error);
  if (fs::exists(status) && !fs::is_directory(status)) fs::remove(folder, error);  // a link itself, not its target
  // The status was read before the removal above, so when something other than a directory stood
  // there this step is skipped and the folder is simply created below.
  if (fs::is_directory(status) && !gExportFolderUsed) {
    // What an earlier run left there (it may have ended mid-export) goes.
    for (const auto& entry : fs::directory_iterator(folder, error)) fs::remove_all(entry.path(), error);
  }
  fs::create_directories(folder, error);
  // Checked again because the calls above only fill the error code. As links are not followed, a
  // link to a directory is refused too.
  if (!fs::is_directory(fs::symlink_status(folder, error))) co_return std::nullopt;
  gExportFolderUsed = true;
  co_return folder;
}

#if KORVANE_INTERNAL_BUILD
// Puts the flag back to its state at process start, so the next GetOrCreateExportFolder clears the
// folder again.
void Exporter::ForgetExportFolderForTesting() { gExportFolderUsed = false; }
#endif

// Asks at most once for as long as the preference is kept, and answers no without asking when it
// has been seen or there is no dialog manager. The preference is set before the dialog opens, so a
// question left unanswered is not repeated.
Task<bool> Exporter::ShouldUse3MFOverSTL() {
  if (Preferences::UserPreferences::HasSeen3MFIsBetterThanSTLDialog()) co_return false;
  Preferences::UserPreferences::SetHasSeen3MFIsBetterThanSTLDialog(true);
  Analytics::AnalyticsHelper::TrackEvent(Analytics::ThreemfOverSTLSeen());
  auto dialogManager = _dialogManager.lock();
  if (!dialogManager) co_return false;
  TaskCompletionSource<bool> answer;
  dialogManager->OpenDialog(std::make_shared<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel>([answer](bool use3MF) mutable {
    using Option = Analytics::ThreemfOverSTLOptionTapped::Option;
    Analytics::AnalyticsHelper::TrackEvent(
        Analytics::ThreemfOverSTLOptionTapped(use3MF ? Option::ExportToThreemf : Option::StayWithStl));
    answer.TrySetResult(use3MF);
  }));
  // The export stays suspended here until the dialog's callback gives an answer.
  co_return co_await answer.Task();
}

// The event is raised in any case; only the analytics depend on a file format being given. Drawing
// and image exports pass none, since they are not counted here.
void Exporter::InvokeExportSucceeded(const std::string& extension,
                                     std::optional<Analytics::FileExported::FileFormat> fileFormat) {
  if (fileFormat) Analytics::AnalyticsHelper::TrackEvent(Analytics::FileExported(*fileFormat));
  ExportSucceeded.Raise(FileTypeOfExtension(extension));
}

void Exporter::InvokeExportFailed(const std::string& message, const std::string& extension,
                                  std::optional<Analytics::ExportFileFailed::FileFormat> fileFormat) {
  if (fileFormat) Analytics::AnalyticsHelper::TrackEvent(Analytics::ExportFileFailed(*fileFormat));
  ExportFailed.Raise(message, FileTypeOfExtension(extension));
}

// Asks for a target, settles the final format and name, and hands over to ExportFile. Without a
// format or options it returns before any event. The options are changed in place, so the caller
// should pass an object made for this export.
Task<void> Exporter::ExportWorkspace(std::shared_ptr<ExportFormatInfo> exportFormatInfo,
                                     std::shared_ptr<MTExportOptions> mtExportOptions,
                                     std::optional<FileTypeGroup> fileTypeGroup) {
  if (!exportFormatInfo || !mtExportOptions) co_return;
  auto self = shared_from_this();
  std::string name = exportFormatInfo->FormatName();
  std::string patterns = exportFormatInfo->Extension();
  // Both the label and the pattern list are replaced, so the picker offers a ZIP alone and not the
  // format's own extensions.
  if (UseCompressedFormatInFilePicker(mtExportOptions.get())) name = patterns = kZipExtension;
  ExportInitiated.Raise(name);

  auto picker = Picker();
  picker->FileTypeChoices().clear();
  picker->SetSuggestedStartLocation(Platform::AppModel::PickerLocationId::DocumentsLibrary);
  picker->SetSuggestedFileName(fileTypeGroup == FileTypeGroup::Sketch ? GetSuggestedSketchFileName()
                                                                       : GetSuggestedFileName());
  std::vector<std::string> extensions;
  const auto* xt = std::get_if<ModelCore::MTXTExportOptions>(&mtExportOptions->FormatSpecific);
  // The chosen text or binary form decides the extensions here, not the format's pattern list.
  // With separate files the target is a ZIP, which the general branch handles.
  if (xt && !mtExportOptions->EachGroupIntoSeparateFile) {
    if (xt->OutputFormat == ModelCore::XTOutputFormat::Text) extensions = {".x_t", ".xmt_txt"};
    else extensions = {".x_b", ".xmt_bin"};
  } else {
    // The stars go first and the rest is split at ", ": "*.step, *.stp" becomes ".step, .stp" and
    // then the two entries ".step" and ".stp". A list without a separator gives one entry.
    patterns.erase(std::remove(patterns.begin(), patterns.end(), '*'), patterns.end());
    for (std::size_t start = 0;;) {
      const auto at = patterns.find(", ", start);
      extensions.push_back(patterns.substr(start, at == std::string::npos ? std::string::npos : at - start));
      if (at == std::string::npos) break;
      start = at + 2;
    }
  }
  picker->FileTypeChoices().emplace_back(name, extensions);

  auto picked = co_await picker->PickSaveFileAsync();
  // A cancelled pick is not a failure, so it ends without an ExportFailed event.
  if (!picked) co_return;
  fs::path destination = *picked;

  // Asked after the pick, so cancelling the picker does not use up the one-time question. For
  // other formats the right side is not evaluated.
  if (exportFormatInfo->Format() == ExportFormat::STL && co_await ShouldUse3MFOverSTL()) {
    mtExportOptions->FileType = ExportFormat::ThreeMF;
    ModelCore::MTThreeMFExportOptions threeMF;
    // The tessellation is all that carries over; the unit and the output form belong to the STL
    // structure and are dropped with it.
    if (const auto* stl = std::get_if<ModelCore::MTSTLExportOptions>(&mtExportOptions->FormatSpecific)) {
      threeMF.TessellationResolution = stl->TessellationResolution;
    }
    mtExportOptions->FormatSpecific = threeMF;
    // With separate files the target is a ZIP whatever the format inside, so its name still fits.
    if (!mtExportOptions->EachGroupIntoSeparateFile) {
      // The file the user picked is left alone: the export goes beside it.
      const auto extensions3MF = Foundation::KnownFileTypesExtensions::ToFileExtensions(Foundation::KnownFileTypes::threemf);
      destination = UniqueWithExtension(destination, extensions3MF.empty() ? ".3mf" : extensions3MF.front());
    }
  }

  if (HasInvalidPathChar(destination.filename().string())) {
    InvokeExportFailed(CreateError(destination),
                       destination.extension().string(), std::nullopt);
    co_return;
  }
  // Taken after the possible switch to 3MF, so a name such as "part (2)" is the one the component
  // receives, without its extension.
  mtExportOptions->FileName = destination.stem().string();
  co_await ExportFile(destination, *mtExportOptions, fileTypeGroup);
}

// The options come by value, so the completion works with the state at the start even if the
// caller changes its object while the component is writing.
Task<void> Exporter::ExportFile(fs::path destinationFile, MTExportOptions exportOptions,
                                std::optional<FileTypeGroup> fileTypeGroup) {
  auto self = shared_from_this();
  const std::string extension = destinationFile.extension().string();
  auto folder = co_await GetOrCreateExportFolder();
  if (!folder) {
    RemoveIfEmpty(destinationFile);
    InvokeExportFailed(CreateError(destinationFile), extension, std::nullopt);
    co_return;
  }
  // Gathers what OnExportCompleted will need, as nothing else survives until then. The last two
  // members start empty and are filled in by the next call for the analytics of either outcome.
  Completion completion{destinationFile, *folder, exportOptions, fileTypeGroup, std::nullopt, std::nullopt};
  Analytics::AnalyticsHelper::GetTelemetryFileFormats(exportOptions, extension, completion.succeeded, completion.failed);
  // Exporting is a separate interface of the editor controller. The cast gives null when the
  // controller lacks it, and the export then fails like any other.
  auto writer = std::dynamic_pointer_cast<ModelCore::IMTEditorExport>(_editorController);
  if (!writer) {
    RemoveIfEmpty(destinationFile);
    InvokeExportFailed(CreateError(destinationFile), extension, completion.failed);
    ExportEnded.Raise();
    co_return;
  }
  // With a shared pointer the pending callback would keep the exporter alive. With a weak one, a
  // result that arrives after its end is dropped.
  std::weak_ptr<Exporter> weak = self;
  writer->Export(*folder, exportOptions,
                            [weak, completion](std::string path, std::uint64_t facets, std::string error) mutable {
                              if (auto exporter = weak.lock())
                                exporter->OnExportCompleted(std::move(completion), std::move(path), facets, std::move(error));
                            });
}

// Checks the produced file, moves it onto the target, cleans up and then reports. The parameters
// are values because the coroutine runs on after the callback that started it has returned.
// ExportEnded comes last on success and on failure alike.
FireAndForget Exporter::OnExportCompleted(Completion c, std::string exportedFilePath, std::uint64_t meshFacetCount,
                                          std::string errorMessage) {
  auto self = shared_from_this();
  fs::path destination = c.destination;
  // Reads destination when it is called, not when it is defined, so after a change to a ZIP name
  // the message and the clean-up concern the new file.
  auto fail = [&](const std::string& message) {
    RemoveIfEmpty(destination);
    InvokeExportFailed(message, destination.extension().string(), c.failed);
    ExportEnded.Raise();
  };

  // Either sign is enough for a failure: no path, or a message. The component's own message is
  // preferred, and the general one stands in when it gave none.
  if (exportedFilePath.empty() || !errorMessage.empty()) {
    fail(errorMessage.empty() ? CreateError(destination) : errorMessage);
    co_return;
  }
  const fs::path produced = exportedFilePath;
  // Only a file the component wrote into the export folder is ever moved or deleted.
  const std::string copyError = Formatted("Export.Feedback.Failure.Description.copyError.Win", destination.string());
  if (!IsInside(produced, c.folder)) {
    fail(copyError);
    co_return;
  }
  auto temporary = co_await Foundation::TemporaryFile::FromString(produced);
  if (!temporary) {
    fail(copyError);
    co_return;
  }
  bool copied = true;
  try {
    // The component may have packed its result although a single file was asked for. The ZIP then
    // goes beside the picked name under its own extension, so that the content and the extension
    // agree.
    if (produced.extension() == kZipExtension && destination.extension() != kZipExtension) {
      destination = UniqueWithExtension(destination, kZipExtension);
    }
    co_await temporary->MoveAndReplaceAndKeep(destination);
  } catch (...) {
    // Only noted here, because a handler cannot contain co_await and the temporary file has to be
    // disposed of on both outcomes.
    copied = false;
  }
  co_await temporary->DisposeAsync();
  std::error_code ignored;
  // A result directly in the shared folder has no folder of its own. Without this test the whole
  // export folder would go, along with the files of other exports.
  if (produced.parent_path() != c.folder) fs::remove_all(produced.parent_path(), ignored);  // the export's own folder
  if (!copied) {
    fail(CreateError(destination));
    co_return;
  }

  // Read again from the destination, which may have become a ZIP since the pick.
  const std::string extension = destination.extension().string();
  if (auto known = Foundation::KnownFileTypesExtensions::ToKnownFileType(extension)) {
    if (auto type = Analytics::AnalyticsHelper::ToExportSavingInitiatedFileType(*known)) {
      std::error_code error;
      const auto size = fs::file_size(destination, error);
      // A size that cannot be read is sent as missing and not as zero, and it does not turn the
      // export into a failure.
      Analytics::AnalyticsHelper::TrackEvent(Analytics::WorkspaceExportSavingInitiated(
          error ? std::optional<std::int64_t>() : std::optional<std::int64_t>(static_cast<std::int64_t>(size)), *type,
          c.group));
    }
  }
  using Helper = Analytics::AnalyticsHelper;
  // Goes by the final file type, so an STL export that was switched to 3MF is counted as 3MF. Just
  // these two use the facet count.
  switch (c.options.FileType) {
    case ExportFormat::STEP: Helper::TrackExportParametersUsedStep(c.options); break;
    case ExportFormat::Parasolid: Helper::TrackExportParametersUsedParasolid(c.options); break;
    case ExportFormat::OBJ: Helper::TrackExportParametersUsedOBJ(c.options); break;
    case ExportFormat::DWG: Helper::TrackExportParametersUsedDWG(c.options); break;
    case ExportFormat::DXF: Helper::TrackExportParametersUsedDXF(c.options); break;
    case ExportFormat::SVG: Helper::TrackExportParametersUsedSVG(c.options); break;
    case ExportFormat::USDZ: Helper::TrackExportParametersUsedUSDZ(c.options); break;
    case ExportFormat::GLTF: Helper::TrackExportParametersUsedGLTF(c.options); break;
    case ExportFormat::STL: Helper::TrackExportParametersUsedStl(c.options, meshFacetCount); break;
    case ExportFormat::ThreeMF: Helper::TrackExportParametersUsedThreemf(c.options, meshFacetCount); break;
    default: break;
  }
  InvokeExportSucceeded(extension, c.succeeded);
  ExportEnded.Raise();
}

}  // namespace Korvane::ImportExport

namespace Korvane::ImportExport {

Exporter::FileTypeGroup Exporter::FileTypeGroupOfTab(ExportDialogTab tab) {
  switch (tab) {
    case ExportDialogTab::AllFormatsTab: return FileTypeGroup::AllFormats;
    case ExportDialogTab::Model3DTab: return FileTypeGroup::ThreedModel;
    case ExportDialogTab::Print3DTab: return FileTypeGroup::ThreedPrint;
    case ExportDialogTab::SketchTab: return FileTypeGroup::Sketch;
    case ExportDialogTab::DrawingTab: return FileTypeGroup::Drawing;
    case ExportDialogTab::ARTab: return FileTypeGroup::Ar;
    case ExportDialogTab::ImageTab: return FileTypeGroup::Image;
  }
  // Reached only by a value outside the listed tabs, which counts as all formats.
  return FileTypeGroup::AllFormats;
}

// Without an editor given, the controller's own is used. Whether the design is empty arrives
// through a callback, so the dialog may open after this method has returned.
void Exporter::ShowDialog(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor) {
  if (!modelEditor) modelEditor = _editorController->GetModelEditor();
  std::weak_ptr<Exporter> weak = weak_from_this();
  _editorController->IsWorkspaceEmpty([weak, modelEditor](bool isEmpty) {
    if (auto self = weak.lock()) self->RunDialogFlow(isEmpty, modelEditor);
  });
}

FireAndForget Exporter::RunDialogFlow(bool isEmpty, std::shared_ptr<ModelCore::IMTModelEditor> modelEditor) {
  auto self = shared_from_this();
  SetIsInExportFlow(true);
  // Marks the end of the dialog. Each branch below has to complete it or hand it to something that
  // will, as the export flow stays on until then.
  TaskCompletionSource<void> done;
  try {
    auto dialogManager = _dialogManager.lock();
    if (!dialogManager) {
      done.TrySetResult();
    } else if (isEmpty) {
      dialogManager->OpenDialog(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
          Localization::LocalizedString("Overlay.Modals.EmptyDesignAlert.title"),
          "\n" + Localization::LocalizedString("Overlay.Modals.EmptyDesignAlert.message"),
          [done]() mutable { done.TrySetResult(); }, std::nullopt,
          std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}));
    } else {
      // The dialog's callback holds the exporter weakly but shares the completion, so FinishDialog
      // can end the wait in either case.
      std::weak_ptr<Exporter> weak = self;
      auto dialog = std::make_shared<ExportDialogViewModel>(
          modelEditor, [weak, done](bool shouldExport, std::shared_ptr<ExportDialogViewModel> viewModel) {
            return FinishDialog(weak, done, shouldExport, std::move(viewModel));
          });
      dialog->SetDrawingsNavigation(_navigateToDrawings);
      dialogManager->OpenDialog(std::move(dialog));
    }
    co_await done.Task();
  } catch (...) {
  }
  // Reached after an exception too, since the handler above swallows it; otherwise the application
  // would stay in the export flow.
  SetIsInExportFlow(false);
}

// Completes the wait of RunDialogFlow on every path, a throwing export included. It gets the
// exporter as a weak pointer and has no object of its own, so it can still do so when the exporter
// is gone.
Task<void> Exporter::FinishDialog(std::weak_ptr<Exporter> weak, TaskCompletionSource<void> done, bool shouldExport,
                                  std::shared_ptr<ExportDialogViewModel> viewModel) {
  if (auto self = weak.lock()) {
    try {
      co_await self->ExportDialogDoneCallback(shouldExport, std::move(viewModel));
    } catch (...) {
      // The target is not known at this point, so the message names the suggested file and the
      // type is empty.
      self->InvokeExportFailed(CreateError(GetSuggestedFileName()), "", std::nullopt);
    }
  }
  done.TrySetResult();
}

// Sends the dialog's choice down one of two paths: a drawing export with the chosen drawing, or a
// workspace export with the group of the selected tab. A drawing export without a drawing ends
// quietly and must not fall through to the workspace path.
Task<void> Exporter::ExportDialogDoneCallback(bool shouldExport, std::shared_ptr<ExportDialogViewModel> viewModel) {
  if (!shouldExport || !viewModel) co_return;
  auto self = shared_from_this();
  const auto group = FileTypeGroupOfTab(viewModel->SelectedTab());
  if (viewModel->IsDrawingExportSelected()) {
    auto item = viewModel->GetDrawingItem();
    if (item) co_await ExportDrawing(viewModel->ExportOptions(), std::move(item));
    co_return;
  }
  co_await ExportWorkspace(viewModel->SelectedFormatInfo(), viewModel->ExportOptions(), group);
}

}  // namespace Korvane::ImportExport

namespace Korvane::ImportExport {

using ModelCore::DrawingFileFormat;

// Binary DXF is a drawing format of its own here, DXB. DXF options without their specific part
// count as text, and formats that hold no drawing give nothing.
std::optional<DrawingFileFormat> Exporter::GetDrawingFileFormat(const MTExportOptions& options) {
  switch (options.FileType) {
    case ExportFormat::DWG: return DrawingFileFormat::DWG;
    case ExportFormat::DXF: {
      const auto* dxf = std::get_if<ModelCore::MTDXFExportOptions>(&options.FormatSpecific);
      return dxf && dxf->OutputFormat == ModelCore::DXFOutputFormat::Binary ? DrawingFileFormat::DXB : DrawingFileFormat::DXF;
    }
    case ExportFormat::PDF: return DrawingFileFormat::PDF;
    default: return std::nullopt;
  }
}

// Expects the extension with its dot and ignores case, so ".DXB" finds DXB while "dxb" finds
// nothing.
std::optional<DrawingFileFormat> Exporter::GetDrawingFileFormat(const std::string& fileType) {
  const std::string extension = Lowercase(fileType);
  for (const auto& entry : kDrawingFormats)
    if (extension == entry.extension) return entry.format;
  return std::nullopt;
}

std::optional<Analytics::DrawingExportSaveInitiated::Filetype> Exporter::GetDrawingExportSaveInitiated(
    DrawingFileFormat drawingFile) {
  using Filetype = Analytics::DrawingExportSaveInitiated::Filetype;
  switch (drawingFile) {
    case DrawingFileFormat::DWG: return Filetype::DWG;
    case DrawingFileFormat::DXF:
    // The analytics know no DXB, so it is counted as DXF.
    case DrawingFileFormat::DXB: return Filetype::DXF;
    case DrawingFileFormat::PDF: return Filetype::PDF;
  }
  return std::nullopt;
}

// With a format given the picker offers that one alone, so the user cannot choose an extension
// that disagrees with it. Without one, all entries of kDrawingFormats are offered and the picked
// extension decides later.
void Exporter::SetUpPickerForDrawingExport(const std::string& suggestedExportFileName,
                                           std::optional<DrawingFileFormat> pickedDrawingFileFormat) {
  auto picker = Picker();
  if (!picker) return;
  picker->SetSuggestedStartLocation(Platform::AppModel::PickerLocationId::DocumentsLibrary);
  picker->SetSuggestedFileName(suggestedExportFileName.empty() ? kSuggestedExportFileName : suggestedExportFileName);
  picker->FileTypeChoices().clear();
  for (const auto& entry : kDrawingFormats)
    if (!pickedDrawingFileFormat || *pickedDrawingFileFormat == entry.format)
      picker->FileTypeChoices().emplace_back(std::string(entry.name) + " file", std::vector<std::string>{entry.extension});
}

// Joins the design's title, the drawing's title and the postfix: "House" and "Plan A" give
// "House-Plan A" and then the postfix. The joined text is cleaned as a whole, so a separator in
// either title is covered.
std::string Exporter::GetSuggestedDrawingFileName(const ModelCore::MTDrawingItem& item) {
  const std::string postfix = " " + Localization::LocalizedString("Export.Drawings.suggestedname.postfix.Win");
  const auto title = Workspace::WorkspaceStorage::CurrentProjectTitle();
  const std::string name = title && !title->empty() ? *title + "-" + item.Title() : item.Title();
  return ReplaceInvalidFileNameChars(name + postfix);
}

// Starts the export without waiting for it: the task is finished as soon as RunDrawingExport first
// suspends, so the dialog's flow can end while the picker is still open.
Task<void> Exporter::ExportDrawing(std::shared_ptr<MTExportOptions> mtExportOptions,
                                   std::shared_ptr<ModelCore::MTDrawingItem> mtDrawingItem) {
  if (!mtExportOptions) co_return;
  const auto format = GetDrawingFileFormat(*mtExportOptions);
  if (!format) co_return;
  ExportDrawing(std::move(mtDrawingItem), format);
}

void Exporter::ExportDrawing(std::shared_ptr<ModelCore::MTDrawingItem> mtDrawingItem,
                             std::optional<DrawingFileFormat> selectedFormat) {
  if (mtDrawingItem) RunDrawingExport(std::move(mtDrawingItem), selectedFormat);
}

// Prepares the folder before asking for a target, so the user is not asked when there is nowhere
// to write. The component's result then arrives in OnDrawingExportCompleted.
FireAndForget Exporter::RunDrawingExport(std::shared_ptr<ModelCore::MTDrawingItem> item,
                                         std::optional<DrawingFileFormat> selectedFormat) {
  auto self = shared_from_this();
  ExportDrawingInitiated.Raise();
  const std::string suggested = GetSuggestedDrawingFileName(*item);
  SetUpPickerForDrawingExport(suggested, selectedFormat);
  auto folder = co_await GetOrCreateExportFolder();
  if (!folder) {
    InvokeExportFailed(CreateError(kExportFolder), "", std::nullopt);
    co_return;
  }
  std::optional<fs::path> picked;
  // A missing picker and one that throws are the same failure, kept apart from a cancelled pick,
  // which ends without a failure event.
  bool pickFailed = !Picker();
  try {
    if (!pickFailed) picked = co_await Picker()->PickSaveFileAsync();
  } catch (...) {
    pickFailed = true;
  }
  if (pickFailed) {
    InvokeExportFailed(CreateError(suggested), "", std::nullopt);
    co_return;
  }
  if (!picked) co_return;
  const fs::path destination = *picked;
  const std::string extension = destination.extension().string();
  // A format chosen beforehand wins over the extension the user typed. Otherwise the extension
  // decides, and an unknown one is refused below.
  const auto format = selectedFormat ? selectedFormat : GetDrawingFileFormat(extension);
  const std::string createError = CreateError(destination);
  if (!format || HasInvalidPathChar(destination.filename().string())) {
    RemoveIfEmpty(destination);
    InvokeExportFailed(createError, extension, std::nullopt);
    co_return;
  }
  DrawingExport drawingExport{destination, *folder, *format, item->GetDrawingID()};
  std::weak_ptr<Exporter> weak = self;
  // Catches only a failure to start the export; a failure during the writing is reported through
  // the callback as an empty path.
  try {
    // The title becomes a file name inside the export folder: one component, nothing more.
    _editorController->ExportDrawing(item->GetDrawingID(), *format, *folder, SafeFileNameComponent(item->Title()),
                                     [weak, drawingExport](std::string path) {
                                       if (auto exporter = weak.lock())
                                         exporter->OnDrawingExportCompleted(drawingExport, std::move(path));
                                     });
  } catch (...) {
    RemoveIfEmpty(destination);
    InvokeExportFailed(createError, extension, std::nullopt);
  }
}

// Follows the same steps as OnExportCompleted, but the target's name is final, so it is never
// changed to a ZIP. On success it raises the general event first and then the one for drawings,
// with the drawing's id, format and size.
FireAndForget Exporter::OnDrawingExportCompleted(DrawingExport e, std::string exportedPath) {
  auto self = shared_from_this();
  const std::string extension = e.destination.extension().string();
  auto fail = [&](const std::string& message) {
    RemoveIfEmpty(e.destination);
    InvokeExportFailed(message, extension, std::nullopt);
  };
  if (exportedPath.empty()) {
    fail(Localization::LocalizedString("ErrorMessages.drawingExportFailure"));
    co_return;
  }
  const fs::path produced = exportedPath;
  const std::string copyError = Formatted("Export.Feedback.Failure.Description.copyError.Win", e.destination.string());
  // Only a file the component wrote into the export folder is ever moved or deleted.
  if (!IsInside(produced, e.folder)) {
    fail(copyError);
    co_return;
  }
  auto temporary = co_await Foundation::TemporaryFile::FromString(produced);
  if (!temporary) {
    fail(CreateError(e.destination));
    co_return;
  }
  bool moved = true;
  try {
    co_await temporary->MoveAndReplaceAndKeep(e.destination);
  } catch (...) {
    moved = false;
  }
  co_await temporary->DisposeAsync();
  std::error_code ignored;
  // Removes the folder made for this export, if there is one, and never the shared folder itself.
  if (produced.parent_path() != e.folder) fs::remove_all(produced.parent_path(), ignored);
  if (!moved) {
    fail(copyError);
    co_return;
  }
  // The file is in place: nothing from here on makes it a failure.
  std::error_code error;
  const auto bytes = fs::file_size(e.destination, error);
  // The event needs a number, so an unreadable size becomes 0 there, while the analytics below
  // receive no value.
  const std::uint64_t size = error ? 0 : bytes;
  // Errors of the analytics are swallowed, because the success events below must still follow once
  // the file is in place.
  try {
    if (auto type = GetDrawingExportSaveInitiated(e.format))
      Analytics::AnalyticsHelper::TrackEvent(Analytics::DrawingExportSaveInitiated(
          error ? std::optional<std::int64_t>() : std::optional<std::int64_t>(static_cast<std::int64_t>(bytes)), *type,
          Analytics::DrawingExportSaveInitiated::Mode::SaveToFiles));
  } catch (...) {
  }
  InvokeExportSucceeded(extension, std::nullopt);
  ExportDrawingSucceeded.Raise(e.drawing, e.format, size);
}

// Joins the design's title, or a general prefix, with the local time of _clock, so pictures taken
// at different seconds get different suggestions.
std::string Exporter::GetSuggestedImageFileName() const {
  auto title = Workspace::WorkspaceStorage::CurrentProjectTitle();
  const std::string prefix =
      title && !title->empty() ? *title : Localization::LocalizedString("Export.Image.suggestedname.prefix.Win");
  return ReplaceInvalidFileNameChars(prefix + "-" + LocalTimeStamp(_clock()));
}

// Saves straight to the picked file without the export folder or a completion callback, so the
// outcome is known when the task ends.
Task<void> Exporter::ExportImage(std::shared_ptr<ModelCore::IMTSnapshot> snapshot,
                                 std::optional<Platform::AppModel::BitmapSize> size) {
  auto self = shared_from_this();
  auto picker = Picker();
  const std::string suggested = GetSuggestedImageFileName();
  auto fail = [&](const fs::path& file) {
    InvokeExportFailed(CreateError(file),
                       file.extension().string(), std::nullopt);
  };
  // No picture to save, or no way to ask where: nothing to ask the user for.
  if (!snapshot || snapshot->IsEmpty() || !picker) {
    fail(suggested);
    co_return;
  }
  picker->SetSuggestedStartLocation(Platform::AppModel::PickerLocationId::Desktop);
  picker->SetSuggestedFileName(suggested);
  picker->FileTypeChoices().clear();
  picker->FileTypeChoices().emplace_back(Localization::LocalizedString("Export.Png.shortTitle"),
                                         std::vector<std::string>{".png"});
  picker->FileTypeChoices().emplace_back(Localization::LocalizedString("Export.Jpeg.shortTitle"),
                                         std::vector<std::string>{".jpeg", ".jpg"});
  std::optional<fs::path> picked;
  bool failed = false;
  try {
    picked = co_await picker->PickSaveFileAsync();
  } catch (...) {
    failed = true;
  }
  if (failed) {
    fail(suggested);
    co_return;
  }
  // Cancelling the pick is no failure, so no event is raised.
  if (!picked) co_return;
  try {
    co_await snapshot->SaveToFileAsync(*picked, size);
  } catch (...) {
    failed = true;
  }
  if (failed) {
    // Removes the target if the failed save left it empty. The type in the event still comes from
    // the path, so the order of these two calls does not affect the report.
    RemoveIfEmpty(*picked);
    fail(*picked);
    co_return;
  }
  InvokeExportSucceeded(picked->extension().string(), std::nullopt);
}

}  // namespace Korvane::ImportExport
