#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Layout/INonModalViewModel.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Platform/AppModel/Point.h"

namespace Korvane::Layout {

// One requested floating panel. Entries are held by pointer, so the same view model shown twice
// gives two entries.
struct NonModalData {
  std::shared_ptr<INonModalViewModel> ViewModel;
  std::optional<Platform::AppModel::Point> InitialOffset;
};

// The requested panels in request order, as the page's panel layer mirrors them.
using NonModalDataCollection = UI::Controls::ObservableVector<std::shared_ptr<NonModalData>>;

}  // namespace Korvane::Layout
