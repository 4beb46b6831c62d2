/*
 * Numbers the events that can prompt a complexity report and pairs each with its text. The enum
 * and the Korvane::EnumTable specialization are separate lists, so a new trigger has to be entered
 * in both.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Why the component is asked to report the open design's complexity to its telemetry.
enum class WorkspaceComplexityTrigger : std::int32_t {
  // The four Open values tell apart how the design came to be opened; the values from 4 on stand
  // for something done with it afterwards.
  OpenDefault = 0,
  OpenImport = 1,
  OpenManual = 2,
  OpenPostOnboarding = 3,
  WorkspaceExportSavingInitiated = 4,
  ScreenshotCreated = 5,
  ArPreviewed = 6,
  VisualizationOpened = 7,
  // Spelled with an s, unlike VisualizationOpened above. The table repeats this spelling, so a
  // match by text needs it exactly.
  ScreenshotCreatedVisualisation = 8,
  ScreenCapturingStarted = 9,
  DrawingCreated = 10,
  DrawingExportInitiated = 11,
  WebExportFinished = 12,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::WorkspaceComplexityTrigger> {
  static constexpr std::string_view TypeName = "ModelCore.WorkspaceComplexityTrigger";
  // Thirteen rows for the values 0 to 12; the count has to be raised before another row will
  // compile.
  static constexpr std::array<EnumMember<ModelCore::WorkspaceComplexityTrigger>, 13> Members{{
      {ModelCore::WorkspaceComplexityTrigger::OpenDefault, "OpenDefault"},
      {ModelCore::WorkspaceComplexityTrigger::OpenImport, "OpenImport"},
      {ModelCore::WorkspaceComplexityTrigger::OpenManual, "OpenManual"},
      {ModelCore::WorkspaceComplexityTrigger::OpenPostOnboarding, "OpenPostOnboarding"},
      {ModelCore::WorkspaceComplexityTrigger::WorkspaceExportSavingInitiated, "WorkspaceExportSavingInitiated"},
      {ModelCore::WorkspaceComplexityTrigger::ScreenshotCreated, "ScreenshotCreated"},
      {ModelCore::WorkspaceComplexityTrigger::ArPreviewed, "ArPreviewed"},
      {ModelCore::WorkspaceComplexityTrigger::VisualizationOpened, "VisualizationOpened"},
      {ModelCore::WorkspaceComplexityTrigger::ScreenshotCreatedVisualisation, "ScreenshotCreatedVisualisation"},
      {ModelCore::WorkspaceComplexityTrigger::ScreenCapturingStarted, "ScreenCapturingStarted"},
      {ModelCore::WorkspaceComplexityTrigger::DrawingCreated, "DrawingCreated"},
      {ModelCore::WorkspaceComplexityTrigger::DrawingExportInitiated, "DrawingExportInitiated"},
      {ModelCore::WorkspaceComplexityTrigger::WebExportFinished, "WebExportFinished"},
  }};
  // Has to follow when a trigger is numbered after WebExportFinished.
  static constexpr ModelCore::WorkspaceComplexityTrigger Last = ModelCore::WorkspaceComplexityTrigger::WebExportFinished;
};
