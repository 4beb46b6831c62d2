#include "AppLogic/ImportExport/Exporter.h"

#include <algorithm>
#include <cctype>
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

bool gExportFolderUsed = false;

std::string Formatted(std::string_view key, const std::string& argument) {
  std::string text = Localization::LocalizedString(key);
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, argument);
  return text;
}

std::string CreateError() { return Localization::LocalizedString("Export.Feedback.Failure.Description.createError.Win"); }

// Characters no file name may hold on any system we exchange files with.
bool IsInvalidFileNameChar(unsigned char c) {
  return c < 0x20 || c == 0x7f || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}
// Of those, the ones no path may hold.
bool HasInvalidPathChar(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) {
    return c < 0x20 || c == 0x7f || std::string_view("\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

std::string ReplaceInvalidFileNameChars(std::string name) {
  for (char& c : name)
    if (IsInvalidFileNameChar(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// `file` with another extension; when a file of that name exists, "name (2).ext" and so on.
fs::path UniqueWithExtension(const fs::path& file, const std::string& extension) {
  std::error_code error;
  fs::path candidate = file.parent_path() / (file.stem().string() + extension);
  for (int n = 2; fs::exists(fs::symlink_status(candidate, error)) && n < 10000; ++n)
    candidate = file.parent_path() / (file.stem().string() + " (" + std::to_string(n) + ")" + extension);
  return candidate;
}

// Whether `file` lies inside `folder`, by whole components of both canonical paths.
bool IsInside(const fs::path& file, const fs::path& folder) {
  std::error_code error;
  const fs::path f = fs::weakly_canonical(file, error);
  if (error) return false;
  const fs::path d = fs::canonical(folder, error);
  if (error) return false;
  auto [end, _] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end() && f != d;
}

// A target the picker made and nothing filled is removed; one that holds anything stays.
void RemoveIfEmpty(const fs::path& file) {
  std::error_code error;
  if (fs::is_regular_file(fs::symlink_status(file, error)) && fs::file_size(file, error) == 0 && !error)
    fs::remove(file, error);
}

}  // namespace

std::string Exporter::FileTypeOfExtension(const std::string& extension) {
  std::string type;
  for (char c : extension)
    if (c != '.') type += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return type;
}

void Exporter::SetIsInExportFlow(bool value) {
  if (_isInExportFlow == value) return;
  _isInExportFlow = value;
  IsInExportFlowChanged.Raise(value);
}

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

Task<std::optional<fs::path>> Exporter::GetOrCreateExportFolder() {
  auto data = Platform::AppModel::ApplicationData::Current();
  if (!data) co_return std::nullopt;
  const fs::path folder = data->TemporaryFolder() / kExportFolder;
  std::error_code error;
  const auto status = fs::symlink_status(folder, error);
  if (fs::exists(status) && !fs::is_directory(status)) fs::remove(folder, error);  // a link itself, not its target
  if (fs::is_directory(status) && !gExportFolderUsed) {
    // What an earlier run left there (it may have ended mid-export) goes.
    for (const auto& entry : fs::directory_iterator(folder, error)) fs::remove_all(entry.path(), error);
  }
  fs::create_directories(folder, error);
  if (!fs::is_directory(fs::symlink_status(folder, error))) co_return std::nullopt;
  gExportFolderUsed = true;
  co_return folder;
}

#if KORVANE_INTERNAL_BUILD
void Exporter::ForgetExportFolderForTesting() { gExportFolderUsed = false; }
#endif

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
  co_return co_await answer.Task();
}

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

Task<void> Exporter::ExportWorkspace(std::shared_ptr<ExportFormatInfo> exportFormatInfo,
                                     std::shared_ptr<MTExportOptions> mtExportOptions,
                                     std::optional<FileTypeGroup> fileTypeGroup) {
  if (!exportFormatInfo || !mtExportOptions) co_return;
  auto self = shared_from_this();
  std::string name = exportFormatInfo->FormatName();
  std::string patterns = exportFormatInfo->Extension();
  if (UseCompressedFormatInFilePicker(mtExportOptions.get())) name = patterns = kZipExtension;
  ExportInitiated.Raise(name);

  auto picker = Picker();
  picker->FileTypeChoices().clear();
  picker->SetSuggestedStartLocation(Platform::AppModel::PickerLocationId::DocumentsLibrary);
  picker->SetSuggestedFileName(fileTypeGroup == FileTypeGroup::Sketch ? GetSuggestedSketchFileName()
                                                                       : GetSuggestedFileName());
  std::vector<std::string> extensions;
  const auto* xt = std::get_if<ModelCore::MTXTExportOptions>(&mtExportOptions->FormatSpecific);
  if (xt && !mtExportOptions->EachGroupIntoSeparateFile) {
    if (xt->OutputFormat == ModelCore::XTOutputFormat::Text) extensions = {".x_t", ".xmt_txt"};
    else extensions = {".x_b", ".xmt_bin"};
  } else {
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
  if (!picked) co_return;
  fs::path destination = *picked;

  if (exportFormatInfo->Format() == ExportFormat::STL && co_await ShouldUse3MFOverSTL()) {
    mtExportOptions->FileType = ExportFormat::ThreeMF;
    ModelCore::MTThreeMFExportOptions threeMF;
    if (const auto* stl = std::get_if<ModelCore::MTSTLExportOptions>(&mtExportOptions->FormatSpecific)) {
      threeMF.TessellationResolution = stl->TessellationResolution;
    }
    mtExportOptions->FormatSpecific = threeMF;
    if (!mtExportOptions->EachGroupIntoSeparateFile) {
      // The file the user picked is left alone: the export goes beside it.
      const auto extensions3MF = Foundation::KnownFileTypesExtensions::ToFileExtensions(Foundation::KnownFileTypes::threemf);
      destination = UniqueWithExtension(destination, extensions3MF.empty() ? ".3mf" : extensions3MF.front());
    }
  }

  if (HasInvalidPathChar(destination.filename().string())) {
    InvokeExportFailed(Formatted("Export.Feedback.Failure.Description.createError.Win", destination.string()),
                       destination.extension().string(), std::nullopt);
    co_return;
  }
  mtExportOptions->FileName = destination.stem().string();
  co_await ExportFile(destination, *mtExportOptions, fileTypeGroup);
}

Task<void> Exporter::ExportFile(fs::path destinationFile, MTExportOptions exportOptions,
                                std::optional<FileTypeGroup> fileTypeGroup) {
  auto self = shared_from_this();
  const std::string extension = destinationFile.extension().string();
  auto folder = co_await GetOrCreateExportFolder();
  if (!folder) {
    RemoveIfEmpty(destinationFile);
    InvokeExportFailed(CreateError(), extension, std::nullopt);
    co_return;
  }
  Completion completion{destinationFile, *folder, exportOptions, fileTypeGroup, std::nullopt, std::nullopt};
  Analytics::AnalyticsHelper::GetTelemetryFileFormats(exportOptions, extension, completion.succeeded, completion.failed);
  auto writer = std::dynamic_pointer_cast<ModelCore::IMTEditorExport>(_editorController);
  if (!writer) {
    RemoveIfEmpty(destinationFile);
    InvokeExportFailed(CreateError(), extension, completion.failed);
    ExportEnded.Raise();
    co_return;
  }
  std::weak_ptr<Exporter> weak = self;
  writer->Export(*folder, exportOptions,
                            [weak, completion](std::string path, std::uint64_t facets, std::string error) mutable {
                              if (auto exporter = weak.lock())
                                exporter->OnExportCompleted(std::move(completion), std::move(path), facets, std::move(error));
                            });
}

FireAndForget Exporter::OnExportCompleted(Completion c, std::string exportedFilePath, std::uint64_t meshFacetCount,
                                          std::string errorMessage) {
  auto self = shared_from_this();
  fs::path destination = c.destination;
  auto fail = [&](const std::string& message) {
    RemoveIfEmpty(destination);
    InvokeExportFailed(message, destination.extension().string(), c.failed);
    ExportEnded.Raise();
  };

  if (exportedFilePath.empty() || !errorMessage.empty()) {
    fail(errorMessage.empty() ? CreateError() : errorMessage);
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
    if (produced.extension() == kZipExtension && destination.extension() != kZipExtension) {
      destination = UniqueWithExtension(destination, kZipExtension);
    }
    co_await temporary->MoveAndReplaceAndKeep(destination);
  } catch (...) {
    copied = false;
  }
  co_await temporary->DisposeAsync();
  std::error_code ignored;
  if (produced.parent_path() != c.folder) fs::remove_all(produced.parent_path(), ignored);  // the export's own folder
  if (!copied) {
    fail(CreateError());
    co_return;
  }

  const std::string extension = destination.extension().string();
  if (auto known = Foundation::KnownFileTypesExtensions::ToKnownFileType(extension)) {
    if (auto type = Analytics::AnalyticsHelper::ToExportSavingInitiatedFileType(*known)) {
      std::error_code error;
      const auto size = fs::file_size(destination, error);
      Analytics::AnalyticsHelper::TrackEvent(Analytics::WorkspaceExportSavingInitiated(
          error ? std::optional<std::int64_t>() : std::optional<std::int64_t>(static_cast<std::int64_t>(size)), *type,
          c.group));
    }
  }
  using Helper = Analytics::AnalyticsHelper;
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
  return FileTypeGroup::AllFormats;
}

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
      std::weak_ptr<Exporter> weak = self;
      dialogManager->OpenDialog(std::make_shared<ExportDialogViewModel>(
          modelEditor, [weak, done](bool shouldExport, std::shared_ptr<ExportDialogViewModel> viewModel) {
            return FinishDialog(weak, done, shouldExport, std::move(viewModel));
          }));
    }
    co_await done.Task();
  } catch (...) {
  }
  SetIsInExportFlow(false);
}

Task<void> Exporter::FinishDialog(std::weak_ptr<Exporter> weak, TaskCompletionSource<void> done, bool shouldExport,
                                  std::shared_ptr<ExportDialogViewModel> viewModel) {
  if (auto self = weak.lock()) {
    try {
      co_await self->ExportDialogDoneCallback(shouldExport, std::move(viewModel));
    } catch (...) {
      self->InvokeExportFailed(CreateError(), "", std::nullopt);
    }
  }
  done.TrySetResult();
}

Task<void> Exporter::ExportDialogDoneCallback(bool shouldExport, std::shared_ptr<ExportDialogViewModel> viewModel) {
  if (!shouldExport || !viewModel) co_return;
  auto self = shared_from_this();
  const auto group = FileTypeGroupOfTab(viewModel->SelectedTab());
  if (viewModel->IsDrawingExportSelected()) co_return;  // the drawing export comes with the drawing pages
  co_await ExportWorkspace(viewModel->SelectedFormatInfo(), viewModel->ExportOptions(), group);
}

}  // namespace Korvane::ImportExport
