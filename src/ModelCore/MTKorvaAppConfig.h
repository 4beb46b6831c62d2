#pragma once

#include <memory>

#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTEditorSettings.h"
#include "ModelCore/IMTSketchPenHandler.h"
#include "ModelCore/ViewNavigation.h"

namespace ModelCore {

// Remembered in the component's user defaults (see UserDefaults).
class MTCommandStore : public IMTCommandStore {
public:
  void SetShouldSingleKeysTriggerHotkeys(bool enabled) override;
  bool GetShouldSingleKeysTriggerHotkeys() const override;  // off until set
};

class MTEditorSettings : public IMTEditorSettings {
public:
  bool SideMenuLabelVisibilityModeHasBeenSet() const override;
  SideMenuLabelVisibilityMode GetSideMenuLabelVisibilityMode() const override;  // Always until set
  void SetSideMenuLabelVisibilityMode(SideMenuLabelVisibilityMode mode) override;
};

class MTSketchPenHandler : public IMTSketchPenHandler {
public:
  // Until a pen is set: automatic curves, pentagons, diagonal rectangles, fit-point splines.
  SketchPen GetRecentMultiOptionPen(MultiOptionSketchPenType type) const override;
  void SetRecentMultiOptionPen(MultiOptionSketchPenType type, SketchPen pen) override;
};

// The component's configuration: one instance for the process.
class MTKorvaAppConfig {
public:
  static void Init();
  // The instance; made by Init (or by the first call when Init has not run).
  static std::shared_ptr<MTKorvaAppConfig> GetInstance();
  static bool IsInitialized();
  static void Reset();  // tests

  std::shared_ptr<IMTCommandStore> GetCommandStore() const { return _commandStore; }
  std::shared_ptr<IMTEditorSettings> GetEditorSettings() const { return _editorSettings; }
  std::shared_ptr<IMTSketchPenHandler> GetSketchPenHandler() const { return _sketchPenHandler; }
  std::shared_ptr<IMTViewNavigation> GetViewNavigation() const { return _viewNavigation; }

private:
  std::shared_ptr<IMTCommandStore> _commandStore = std::make_shared<MTCommandStore>();
  std::shared_ptr<IMTEditorSettings> _editorSettings = std::make_shared<MTEditorSettings>();
  std::shared_ptr<IMTSketchPenHandler> _sketchPenHandler = std::make_shared<MTSketchPenHandler>();
  std::shared_ptr<IMTViewNavigation> _viewNavigation = std::make_shared<MTViewNavigation>();
};

// Starts the component; editor objects can be obtained afterwards.
class MTKorvaAppEntryPoint {
public:
  static void Run();
  static bool IsRunning();
  static void Reset();  // tests
};

}  // namespace ModelCore
