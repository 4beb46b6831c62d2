#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "AppLogic/Overlay/CommandSearch/CommandSearchItem.h"
#include "AppLogic/UI.Controls/RangeObservableCollection.h"
#include "ModelCore/MTCommandSearchResult.h"

namespace Korvane::Overlay::CommandSearch {

// The rows of the command search's list kept in step with the store's answers: a row that stays is
// moved and updated, never made again, so its view and bindings survive the next keystroke.
class CommandSearchRows {
public:
  using Rows = UI::Controls::RangeObservableCollection<std::shared_ptr<CommandSearchItem>>;

  // What the page says of the commands at the moment.
  struct PageState {
    bool IsImportEnabled = true;
    bool IsExportEnabled = true;
    bool SingleKeysTriggerHotkeys = false;
  };

  // The one no-results row, shared by every search.
  static const std::shared_ptr<NoResultsFoundItem>& NoResultsFound();

  Rows& Items() { return _rows; }
  const Rows& Items() const { return _rows; }

  // Follows an answer; true when the first row is to be selected (there is one, and it is a command).
  bool Update(const std::vector<ModelCore::MTCommandSearchResult>& results, bool searchTextEmpty,
              const PageState& page);
  // A row made from a result.
  static std::shared_ptr<CommandSearchItem> MakeItem(const ModelCore::MTCommandSearchResult& result,
                                                     const PageState& page);

  std::size_t RowsMade() const { return _rowsMade; }

private:
  static std::string SecondaryTextOf(const ModelCore::MTCommandSearchResult& result, bool isEnabled,
                                     const PageState& page);

  Rows _rows;
  std::size_t _rowsMade = 0;
};

}  // namespace Korvane::Overlay::CommandSearch
