#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Dialogs/IDialogViewModel.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "Core/Event.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Dialogs {

// Answers the scale at which a sheet of a size and orientation shows the drawing's bodies best;
// none when there is none.
class IOptimalSheetScaleRequester {
public:
  virtual ~IOptimalSheetScaleRequester() = default;
  virtual void GetOptimalSheetScale(ModelCore::DrawingSheetSize sheetSize, ModelCore::DrawingOrientation sheetOrientation,
                                    std::function<void(std::optional<ModelCore::DrawingScale>)> callback) = 0;
};

// The options of a new drawing as the user edits them: title, sheet and whether base views are
// included. A scale the user sets is reported, so that the dialog stops following the optimal one.
class DrawingExportDialogViewModel : public Foundation::BindableBase, public IDialogViewModel {
public:
  using DoneCallback = std::function<void(std::optional<ModelCore::MTDrawingExportOptions>)>;

  DrawingExportDialogViewModel(ModelCore::MTDrawingExportOptions currentOptions,
                               std::shared_ptr<IOptimalSheetScaleRequester> optimalSheetScaleRequester,
                               DoneCallback callback)
      : _options(std::move(currentOptions)),
        _optimalSheetScaleRequester(std::move(optimalSheetScaleRequester)),
        _doneCallback(std::move(callback)) {}

  ModelCore::MTDrawingExportOptions ExportOptions() const { return _options; }
  const std::shared_ptr<IOptimalSheetScaleRequester>& OptimalSheetScaleRequester() const {
    return _optimalSheetScaleRequester;
  }
  // Answers the tool; the dialog calls it once, as it closes.
  void Done(std::optional<ModelCore::MTDrawingExportOptions> options) {
    if (auto callback = std::exchange(_doneCallback, nullptr)) callback(std::move(options));
  }

  const std::string& Title() const { return _options.FileName; }
  void SetTitle(std::string value) { SetProperty(_options.FileName, std::move(value), "Title"); }
  ModelCore::DrawingOrientation SheetOrientation() const { return _options.SheetOrientation; }
  void SetSheetOrientation(ModelCore::DrawingOrientation value) {
    SetProperty(_options.SheetOrientation, value, "SheetOrientation");
  }
  ModelCore::DrawingSheetSize SheetSize() const { return _options.SheetSize; }
  void SetSheetSize(ModelCore::DrawingSheetSize value) { SetProperty(_options.SheetSize, value, "SheetSize"); }
  ModelCore::DrawingScale SheetScale() const { return _options.SheetScale; }
  // The user's choice.
  void SetSheetScaleByUser(ModelCore::DrawingScale value) {
    if (SetProperty(_options.SheetScale, value, "SheetScale")) SheetScaleManipulated.Raise();
  }
  // The optimal scale applied, not the user's choice.
  void SetSheetScale(ModelCore::DrawingScale value) { SetProperty(_options.SheetScale, value, "SheetScale"); }
  bool IncludeBaseViews() const { return _options.IncludeBaseViews; }
  void SetIncludeBaseViews(bool value) { SetProperty(_options.IncludeBaseViews, value, "IncludeBaseViews"); }
  bool HasInvalidBodies() const { return _options.HasInvalidBodies; }
  void SetHasInvalidBodies(bool value) { _options.HasInvalidBodies = value; }

  Event<> SheetScaleManipulated;

private:
  ModelCore::MTDrawingExportOptions _options;
  std::shared_ptr<IOptimalSheetScaleRequester> _optimalSheetScaleRequester;
  DoneCallback _doneCallback;
};

}  // namespace Korvane::Dialogs
