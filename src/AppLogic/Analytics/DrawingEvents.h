/*
 * Declares the two drawing events as schema tables, wraps them in EventType and gathers them in
 * DrawingEventTypes, from which EventCatalogue picks them up.
 */
#pragma once

#include <string_view>

#include "AppLogic/Analytics/EventSchema.h"

// Events of 2D drawings: saving an exported drawing and the drawings get-started modal.

namespace Korvane::Analytics {
namespace Schema {

// The members of Filetype are in capitals, but the text sent is lower case: DXF has index 1 and
// goes out as "dxf". The file size comes first and is optional, so a caller without it passes
// std::nullopt before the type and the mode.
struct DrawingExportSaveInitiated {
  enum class Filetype { DWG, DXF, PDF };
  enum class Mode { SaveToFiles, SendViaMail, ShareWith };
  static constexpr EventSchema kSchema{"drawing_export_save_initiated",
      Optional(Integer("exported_file_size")),
      Enum<Filetype>("filetype", {"dwg", "dxf", "pdf"}),
      Enum<Mode>("mode", {"save_to_files", "send_via_mail", "share_with"})};
};
// Cancel is an action like the others, so closing the modal without a choice can be reported as
// "cancel".
struct DrawingsGetStartedModalActed {
  enum class Action { Import, Sample, Cancel };
  static constexpr EventSchema kSchema{"drawings_get_started_modal_acted",
      Enum<Action>("action", {"import", "sample", "cancel"})};
};

}  // namespace Schema

using DrawingExportSaveInitiated = EventType<Schema::DrawingExportSaveInitiated>;
using DrawingsGetStartedModalActed = EventType<Schema::DrawingsGetStartedModalActed>;

using DrawingEventTypes = EventList<DrawingExportSaveInitiated, DrawingsGetStartedModalActed>;

// Declared for the telemetry's sake; nothing in the application raises these.
inline constexpr std::string_view kDeclaredDrawingEventNames[] = {
    "drawing_created", "drawing_deleted", "drawing_detail_view_added", "drawing_detail_view_canceled",
    "drawing_detail_view_initiated", "drawing_dimension_property_edited", "drawing_exported", "drawing_opened",
    "drawing_sheet_preference_changed", "drawing_title_block_edited", "drawing_title_block_template_changed",
    "drawing_updated"};

}  // namespace Korvane::Analytics
