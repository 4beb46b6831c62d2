#pragma once

#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Analytics/DrawingEvents.h"
#include "AppLogic/Analytics/ImportExportEvents.h"
#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/ImportExport/ExportFormatInfo.h"
#include "AppLogic/ImportExport/IExportFilePicker.h"
#include "Core/DateTimeOffset.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/DrawingFileFormat.h"
#include "ModelCore/Export/IMTEditorExport.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTSnapshot.h"
#include "ModelCore/MTExportOptions.h"
#include "Platform/AppModel/BitmapSize.h"

namespace ModelCore {
class IMTModelEditor;
}

namespace Korvane::ImportExport {

class ExportDialogViewModel;
enum class ExportDialogTab : std::int32_t;

// Exports of the open design, one per editor. The component writes into a fresh folder below
// "export" in the temporary folder; the produced file then replaces the file the user picked,
// whole or not at all. Every outcome is reported through the events, none twice.
class Exporter : public std::enable_shared_from_this<Exporter> {
public:
  using FileTypeGroup = Analytics::WorkspaceExportSavingInitiated::FileTypeGroup;

  static constexpr const char* kExportFolder = "export";
  static constexpr const char* kZipExtension = ".zip";
  static constexpr const char* kSuggestedExportFileName = "Export";

  Exporter(std::shared_ptr<ModelCore::IMTEditorController> editorController,
           std::shared_ptr<IExportFilePicker> exportFilePicker, std::weak_ptr<Dialogs::IDialogManager> dialogManager)
      : _editorController(std::move(editorController)),
        _picker(std::move(exportFilePicker)),
        _dialogManager(std::move(dialogManager)) {}

  bool IsInExportFlow() const { return _isInExportFlow; }
  // Where the dialog's Create drawing leads: the editor's drawings space.
  void SetDrawingsNavigation(std::function<void()> navigate) { _navigateToDrawings = std::move(navigate); }
  const std::shared_ptr<IExportFilePicker>& PickerOverride() const { return _pickerOverride; }
  void SetPickerOverride(std::shared_ptr<IExportFilePicker> picker) { _pickerOverride = std::move(picker); }
  std::shared_ptr<IExportFilePicker> Picker() const { return _pickerOverride ? _pickerOverride : _picker; }

  // Opens the export dialog for the open design, or the empty-design alert; returns at once.
  // IsInExportFlow holds from the emptiness answer until the alert closes, or the dialog is done
  // and the export it started has returned. No model editor: the editor controller's.
  void ShowDialog(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  Task<void> ExportDialogDoneCallback(bool shouldExport, std::shared_ptr<ExportDialogViewModel> viewModel);
  static FileTypeGroup FileTypeGroupOfTab(ExportDialogTab tab);

  // Exports the model in the chosen format: asks for the target, hands the export to the
  // component and returns; the outcome follows through the events.
  Task<void> ExportWorkspace(std::shared_ptr<ExportFormatInfo> exportFormatInfo,
                             std::shared_ptr<ModelCore::MTExportOptions> mtExportOptions,
                             std::optional<FileTypeGroup> fileTypeGroup);
  Task<void> ExportFile(std::filesystem::path destinationFile, ModelCore::MTExportOptions exportOptions,
                        std::optional<FileTypeGroup> fileTypeGroup);
  static bool UseCompressedFormatInFilePicker(const ModelCore::MTExportOptions* mtExportOptions);
  // The "export" folder in the temporary folder; emptied at its first use in a process. None when
  // it cannot be made.
  static Task<std::optional<std::filesystem::path>> GetOrCreateExportFolder();
  static std::string GetSuggestedFileName();
  static std::string GetSuggestedSketchFileName();
  // Asks once per installation whether to write 3MF instead.
  Task<bool> ShouldUse3MFOverSTL();
  void InvokeExportSucceeded(const std::string& extension, std::optional<Analytics::FileExported::FileFormat> fileFormat);
  void InvokeExportFailed(const std::string& message, const std::string& extension,
                          std::optional<Analytics::ExportFileFailed::FileFormat> fileFormat);
  // ".stl" → "STL".
  static std::string FileTypeOfExtension(const std::string& extension);

  // A drawing from the export dialog: the format its options name; returns once the export has
  // started, before its picker opens. Options of another format export nothing.
  Task<void> ExportDrawing(std::shared_ptr<ModelCore::MTExportOptions> mtExportOptions,
                           std::shared_ptr<ModelCore::MTDrawingItem> mtDrawingItem);
  // Asks for the target (of `selectedFormat`, or any drawing format, the picked extension then
  // deciding) and has the component write the drawing; the outcome follows through the events.
  void ExportDrawing(std::shared_ptr<ModelCore::MTDrawingItem> mtDrawingItem,
                     std::optional<ModelCore::DrawingFileFormat> selectedFormat = std::nullopt);
  static std::optional<ModelCore::DrawingFileFormat> GetDrawingFileFormat(const ModelCore::MTExportOptions& mtExportOptions);
  // By extension, in any case: ".DXF" is DXF too.
  static std::optional<ModelCore::DrawingFileFormat> GetDrawingFileFormat(const std::string& fileType);
  void SetUpPickerForDrawingExport(const std::string& suggestedExportFileName,
                                   std::optional<ModelCore::DrawingFileFormat> pickedDrawingFileFormat = std::nullopt);
  static std::string GetSuggestedDrawingFileName(const ModelCore::MTDrawingItem& mtDrawingItem);
  static std::optional<Analytics::DrawingExportSaveInitiated::Filetype> GetDrawingExportSaveInitiated(
      ModelCore::DrawingFileFormat drawingFile);

  // Asks for a PNG or JPEG file and saves the picture there, scaled to `size` when given.
  Task<void> ExportImage(std::shared_ptr<ModelCore::IMTSnapshot> snapshot,
                         std::optional<Platform::AppModel::BitmapSize> size = std::nullopt);
  // "Bracket-2026-12-19 101500": the design's title (or the image prefix) and the local time.
  std::string GetSuggestedImageFileName() const;
  // The clock of the image's suggested name; local time by default.
  using Clock = std::function<DateTimeOffset()>;
  void SetClock(Clock clock) { _clock = std::move(clock); }

  Event<const std::string&> ExportInitiated;  // format
  Event<> ExportDrawingInitiated;
  Event<const ModelCore::MTDrawingID&, ModelCore::DrawingFileFormat, std::uint64_t> ExportDrawingSucceeded;
  Event<const std::string&> ExportSucceeded;                      // file type
  Event<const std::string&, const std::string&> ExportFailed;     // message, file type
  Event<bool> IsInExportFlowChanged;
  // Each completion of a model export ends with it.
  Event<> ExportEnded;

#if KORVANE_INTERNAL_BUILD
  // The next use of the export folder counts as the first in this process.
  static void ForgetExportFolderForTesting();
#endif

protected:
  void SetIsInExportFlow(bool value);

private:
  struct Completion {
    std::filesystem::path destination;
    std::filesystem::path folder;
    ModelCore::MTExportOptions options;
    std::optional<FileTypeGroup> group;
    std::optional<Analytics::FileExported::FileFormat> succeeded;
    std::optional<Analytics::ExportFileFailed::FileFormat> failed;
  };
  FireAndForget RunDialogFlow(bool isEmpty, std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  // The dialog's done step: the export, then the flow's end, also when the export threw.
  static Task<void> FinishDialog(std::weak_ptr<Exporter> weak, TaskCompletionSource<void> done, bool shouldExport,
                                 std::shared_ptr<ExportDialogViewModel> viewModel);
  struct DrawingExport {
    std::filesystem::path destination;
    std::filesystem::path folder;
    ModelCore::DrawingFileFormat format;
    ModelCore::MTDrawingID drawing;
  };
  FireAndForget RunDrawingExport(std::shared_ptr<ModelCore::MTDrawingItem> item,
                                 std::optional<ModelCore::DrawingFileFormat> selectedFormat);
  FireAndForget OnDrawingExportCompleted(DrawingExport drawingExport, std::string exportedPath);
  FireAndForget OnExportCompleted(Completion completion, std::string exportedFilePath, std::uint64_t meshFacetCount,
                                  std::string errorMessage);

  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<IExportFilePicker> _picker;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<IExportFilePicker> _pickerOverride;
  bool _isInExportFlow = false;
  Clock _clock = [] { return DateTimeOffset::Now(); };
  std::function<void()> _navigateToDrawings;
};

}  // namespace Korvane::ImportExport
