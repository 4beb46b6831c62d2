#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dialogs/IDialogViewModel.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/ImportExport/ExportFormatInfo.h"
#include "AppLogic/ImportExport/FormatPreferences.h"
#include "AppLogic/ImportExport/IExportFormatViewModel.h"
#include "Core/EnumInfo.h"
#include "Core/Task.h"
#include "ModelCore/Export/MTExport.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/Units.h"

namespace Korvane::ImportExport {

// The export dialog's tabs in display order.
enum class ExportDialogTab : std::int32_t {
  AllFormatsTab = 0,
  Model3DTab = 1,
  Print3DTab = 2,
  SketchTab = 3,
  DrawingTab = 4,
  ARTab = 5,
  ImageTab = 6,
};

// One tab of the dialog.
class ExportDialogMenuItem {
public:
  explicit ExportDialogMenuItem(ExportDialogTab tab) : _tab(tab) {}
  ExportDialogTab GetExportDialogTab() const { return _tab; }
  // In the current language, on each read.
  std::string Name() const;

private:
  ExportDialogTab _tab;
};

// One group of the dialog's format list, under its header (empty: no header shown).
struct ExportDialogTabGroupInfo {
  std::string ExportFormatGroup;
  std::vector<std::shared_ptr<ExportFormatInfo>> ExportFormats;
};

// The logic of the export dialog. The chosen tab and format are kept for the process, so the
// next dialog opens where this one was left; Reset forgets them and every format's own choices.
class ExportDialogViewModel : public Foundation::BindableBase, public Dialogs::IDialogViewModel {
public:
  static constexpr ExportDialogTab kDefaultTab = ExportDialogTab::AllFormatsTab;
  using DoneCallbackType = std::function<Task<void>(bool shouldExport, std::shared_ptr<ExportDialogViewModel>)>;
  // Makes the settings view model of a format; none: the format has no page yet.
  using FormatViewModelFactory = std::function<std::shared_ptr<IExportFormatViewModel>(ExportDialogTab selectedTab)>;

  ExportDialogViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor, DoneCallbackType doneCallback);

  static std::vector<ExportDialogTabGroupInfo> GetExportDialogTabGroups(ExportDialogTab tab);

  ExportDialogTab SelectedTab() const;
  void SetSelectedTab(ExportDialogTab tab);
  std::shared_ptr<ExportFormatInfo> SelectedFormatInfo() const;
  const std::shared_ptr<IExportFormatViewModel>& SelectedFormatViewModel() const { return _selectedFormatViewModel; }
  void SetSelectedFormat(std::shared_ptr<ExportFormatInfo> info);

  const DoneCallbackType& DoneCallback() const { return _doneCallback; }
  const std::vector<ExportDialogMenuItem>& ExportDialogMenuItems() const { return _menuItems; }
  // The design's unit and number formats, read when the dialog opened.
  const FormatPreferences& CurrentFormatPreferences() const { return _currentFormatPreferences; }
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const;
  std::string Title() const;

  // Whether Export writes a drawing (PDF, or DWG and DXF set to drawings), and which one.
  bool IsDrawingExportSelected() const;
  std::shared_ptr<ModelCore::MTDrawingItem> GetDrawingItem() const;
  // The design's drawings, answered once, later; none without a model editor.
  using GetDrawingItemsCallback = std::function<void(ModelCore::IMTDrawingItemsHandler::DrawingItems)>;
  void GetDrawingItems(GetDrawingItemsCallback callback);
  // Leaves for the drawings space, where a new drawing is made; the editor sets the way there.
  void SetDrawingsNavigation(std::function<void()> navigate) { _navigateToDrawings = std::move(navigate); }
  void CreateDrawing();

  // The formats with a page, by format; a format's page registers its factory here.
  static void RegisterFormatViewModel(ModelCore::ExportFormat format, FormatViewModelFactory factory);
  static void Reset();

private:
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  DoneCallbackType _doneCallback;
  std::vector<ExportDialogMenuItem> _menuItems;
  FormatPreferences _currentFormatPreferences;
  std::shared_ptr<IExportFormatViewModel> _selectedFormatViewModel;
  std::function<void()> _navigateToDrawings;
};

}  // namespace Korvane::ImportExport

template <>
struct Korvane::EnumTable<Korvane::ImportExport::ExportDialogTab> {
  using E = Korvane::ImportExport::ExportDialogTab;
  static constexpr std::string_view TypeName = "Korvane.ImportExport.ExportDialogTab";
  static constexpr std::array<EnumMember<E>, 7> Members{{
      {E::AllFormatsTab, "AllFormatsTab"},
      {E::Model3DTab, "Model3DTab"},
      {E::Print3DTab, "Print3DTab"},
      {E::SketchTab, "SketchTab"},
      {E::DrawingTab, "DrawingTab"},
      {E::ARTab, "ARTab"},
      {E::ImageTab, "ImageTab"},
  }};
  static constexpr E Last = E::ImageTab;
};
