/*
 * Turns the compile-time catalogue into run-time lists: one of full descriptions, expanded from
 * the event type list, and one of bare names, joined from the arrays of each area.
 */
#include "AppLogic/Analytics/EventCatalogue.h"

#include <span>

namespace Korvane::Analytics {

namespace {

template <typename... T>
std::vector<EventDescription> Describe(EventList<T...>) {
  // A braced list is evaluated left to right, which keeps the descriptions in catalogue order.
  return {T::Description()...};
}

}  // namespace

std::vector<EventDescription> CatalogueDescriptions() { return Describe(EventCatalogue{}); }

std::vector<std::string_view> DeclaredEventNames() {
  std::vector<std::string_view> names;
  // The arrays differ in length and so in type; std::span gives them one type to loop over.
  for (const auto& area : {std::span<const std::string_view>(kDeclaredAppEventNames),
                           std::span<const std::string_view>(kDeclaredDesignEventNames),
                           std::span<const std::string_view>(kDeclaredToolEventNames),
                           std::span<const std::string_view>(kDeclaredItemsEventNames),
                           std::span<const std::string_view>(kDeclaredDrawingEventNames),
                           std::span<const std::string_view>(kDeclaredImportExportEventNames),
                           std::span<const std::string_view>(kDeclaredVisualizationEventNames)})
    names.insert(names.end(), area.begin(), area.end());
  return names;
}

}  // namespace Korvane::Analytics
