#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "Core/Event.h"
#include "ModelCore/IMTDrawingsEditor.h"

namespace Korvane::ImportExport {

// The drawing chooser of the drawing formats. The chosen drawing is kept for the process, so the
// next export preselects it while the design still has it; Reset forgets it.
class ExportDrawingViewModel : public Foundation::BindableBase {
public:
  struct DrawingComboBoxItem {
    std::shared_ptr<ModelCore::MTDrawingItem> Drawing;
    std::string ToString() const { return Drawing ? Drawing->Title() : std::string(); }
    friend bool operator==(const DrawingComboBoxItem& a, const DrawingComboBoxItem& b) {
      return a.Drawing == b.Drawing || (a.Drawing && b.Drawing && a.Drawing->GetDrawingID() == b.Drawing->GetDrawingID());
    }
  };

  // The design's drawings in the order given; empty ones are left out.
  explicit ExportDrawingViewModel(const std::vector<std::shared_ptr<ModelCore::MTDrawingItem>>& drawingItems);

  const std::vector<DrawingComboBoxItem>& DrawingComboBoxItems() const { return _drawingComboBoxItems; }
  // The drawing chosen last when the list has it, else the first; none for an empty list.
  std::optional<DrawingComboBoxItem> SelectedDrawing() const;
  // No item leaves the choice as it was.
  void SetSelectedDrawing(std::optional<DrawingComboBoxItem> item);
  bool HasDrawingCreated() const { return !_drawingComboBoxItems.empty(); }

  Event<> CreateDrawingClicked;
  void OnCreateDrawingClicked() { CreateDrawingClicked(); }

  static void Reset();

private:
  std::vector<DrawingComboBoxItem> _drawingComboBoxItems;
};

}  // namespace Korvane::ImportExport
