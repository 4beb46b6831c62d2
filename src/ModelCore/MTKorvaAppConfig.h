#pragma once

#include <chrono>
#include <memory>

#include <mutex>
#include <optional>
#include <vector>

#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/IMTEditorSettings.h"
#include "ModelCore/IMTSketchPenHandler.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/ViewNavigation.h"

namespace ModelCore {

class MTEditorSettings : public IMTEditorSettings, public std::enable_shared_from_this<MTEditorSettings> {
public:
  bool SideMenuLabelVisibilityModeHasBeenSet() const override;
  SideMenuLabelVisibilityMode GetSideMenuLabelVisibilityMode() const override;  // Always until set
  // Raises SideMenuLabelVisibilityModeChanged through the UI dispatcher when the mode changed.
  void SetSideMenuLabelVisibilityMode(SideMenuLabelVisibilityMode mode) override;
};

class MTSketchPenHandler : public IMTSketchPenHandler {
public:
  // Until a pen is set: automatic curves, pentagons, diagonal rectangles, fit-point splines.
  SketchPen GetRecentMultiOptionPen(MultiOptionSketchPenType type) const override;
  void SetRecentMultiOptionPen(MultiOptionSketchPenType type, SketchPen pen) override;
};

// Kept in the component's user defaults; the first of each mode until one is set.
class MTRecentToolModeHandler : public IMTRecentToolModeHandler {
public:
  FilletChamferToolSubtype GetRecentFilletChamferSubtype() const override;
  void SetRecentFilletChamferSubtype(FilletChamferToolSubtype subtype) override;
  OffsetToolMode GetRecentOffsetMode() const override;
  void SetRecentOffsetMode(OffsetToolMode mode) override;
  PatternMode GetRecentPatternMode() const override;
  void SetRecentPatternMode(PatternMode mode) override;
  ScaleToolMode GetRecentScaleMode() const override;
  void SetRecentScaleMode(ScaleToolMode mode) override;
  ProjectToolResultType GetRecentProjectResultType() const override;
  void SetRecentProjectResultType(ProjectToolResultType type) override;
  MeasureMode GetRecentMeasureMode() const override;
  void SetRecentMeasureMode(MeasureMode mode) override;
};

// The component's configuration: one instance for the process.
class MTKorvaAppConfig {
public:
  // Reads the command table (MTCommandStore): a table that does not hold throws MTCommandTableError,
  // which ends the start-up.
  static void Init();
  // The instance; made by Init (or by the first call when Init has not run).
  static std::shared_ptr<MTKorvaAppConfig> GetInstance();
  static bool IsInitialized();
#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif

  std::shared_ptr<IMTCommandStore> GetCommandStore() const { return _commandStore; }
  std::shared_ptr<IMTEditorSettings> GetEditorSettings() const { return _editorSettings; }
  std::shared_ptr<IMTSketchPenHandler> GetSketchPenHandler() const { return _sketchPenHandler; }
  std::shared_ptr<IMTViewNavigation> GetViewNavigation() const { return _viewNavigation; }
  std::shared_ptr<IMTRecentToolModeHandler> GetRecentToolModeHandler() const { return _recentToolModeHandler; }

private:
  std::shared_ptr<IMTCommandStore> _commandStore = std::make_shared<MTCommandStore>();
  std::shared_ptr<MTEditorSettings> _editorSettings = std::make_shared<MTEditorSettings>();
  std::shared_ptr<IMTSketchPenHandler> _sketchPenHandler = std::make_shared<MTSketchPenHandler>();
  std::shared_ptr<IMTViewNavigation> _viewNavigation = std::make_shared<MTViewNavigation>();
  std::shared_ptr<IMTRecentToolModeHandler> _recentToolModeHandler = std::make_shared<MTRecentToolModeHandler>();
};

class IKorvaAppInterface;
class KorvaAppInterface;

// Starts the component; editor objects can be obtained afterwards.
class MTKorvaAppEntryPoint {
public:
  // The component's application interface, one for the process (made by the first call).
  static std::shared_ptr<IKorvaAppInterface> GetAppInterface();
  static std::shared_ptr<KorvaAppInterface> GetKorvaAppInterface();
  // The application interface raises Initialized once, after the first Run.
  static void Run();
  static bool IsRunning();
  // The application quits: the component's editor controller ends now (its helper killed, its
  // worker stopped, nothing raised after), before the application's objects go, never in static
  // destruction. Waits for a job under way up to `patience`; false when it still runs, and the
  // process must then end without static destruction (std::_Exit).
  static bool Shutdown(std::chrono::milliseconds patience);
#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif
};

}  // namespace ModelCore
