#pragma once

#include <string_view>
#include <vector>

#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/Analytics/DesignEvents.h"
#include "AppLogic/Analytics/DrawingEvents.h"
#include "AppLogic/Analytics/ImportExportEvents.h"
#include "AppLogic/Analytics/ItemsEvents.h"
#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Analytics/VisualizationEvents.h"

namespace Korvane::Analytics {

template <typename... Lists>
struct ConcatEventLists;
template <typename... A>
struct ConcatEventLists<EventList<A...>> {
  using type = EventList<A...>;
};
template <typename... A, typename... B, typename... Rest>
struct ConcatEventLists<EventList<A...>, EventList<B...>, Rest...>
    : ConcatEventLists<EventList<A..., B...>, Rest...> {};

// Every event type that has a property schema, area by area.
using EventCatalogue = ConcatEventLists<AppEventTypes, DesignEventTypes, ToolEventTypes, ItemsEventTypes,
                                        DrawingEventTypes, ImportExportEventTypes, VisualizationEventTypes>::type;

// The schema of every event type of the catalogue, in catalogue order.
std::vector<EventDescription> CatalogueDescriptions();

// The names the catalogue declares without a schema; nothing raises them.
std::vector<std::string_view> DeclaredEventNames();

}  // namespace Korvane::Analytics
