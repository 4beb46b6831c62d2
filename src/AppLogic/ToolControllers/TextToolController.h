#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/NonModals/TextEditorViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Text: the floating editor takes the text and its font, every change previewed by the native
// tool; Continue commits it and the confirm menus then place it; Cancel ends the tool. A text the
// tool cannot draw is reported in a dialog whose first action goes back to typing. The settings
// last used are offered again by the next text of the process.
class TextToolController : public ToolControllerBase {
public:
  // The settings a new text starts with: the last applied in this process.
  struct TextSettings {
    std::string fontType = "Arial";
    double textHeight = 10.0;  // in the workspace unit
    ModelCore::TextAlignment alignment = ModelCore::TextAlignment::Left;
    NonModals::FontStyle style = NonModals::FontStyle::Normal;
    NonModals::FontWeight weight = NonModals::FontWeight::Normal;
  };

  TextToolController(std::shared_ptr<ModelCore::IMTTextToolController> toolController,
                     std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                     std::weak_ptr<Layout::INonModalManager> nonModalManager,
                     std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                     std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                     std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

  // The open editor, or none.
  const std::shared_ptr<NonModals::TextEditorViewModel>& TextEditor() const { return _textEditorVM; }
  static const TextSettings& LastAppliedSettings() { return LastApplied(); }
  static ModelCore::FontStyleFlags ToFontStyleFlags(NonModals::FontStyle style);
  static ModelCore::FontWeightFlags ToFontWeightFlags(NonModals::FontWeight weight);
  // The typed text's lines, whatever breaks it: blank lines dropped.
  static std::vector<std::string> LinesOf(const std::string& text);
#if KORVANE_INTERNAL_BUILD
  static void ResetLastAppliedSettingsForTesting() { LastApplied() = {}; }
#endif

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  static TextSettings& LastApplied();
  void ShowTextEditor();
  void DismissTextEditor();
  void DismissTextEditorUI();
  void PreviewTextEditorChange();
  ModelCore::MTAttributedText AttributedText(const std::string& text) const;
  void OnTextToolStateChanged(ModelCore::MTTextToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTTextToolController> _toolController;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::optional<std::string> _text;
  bool _didFinish = true;
  bool _menusConnected = false;
  ConfirmMenus _menus;
  std::shared_ptr<NonModals::TextEditorViewModel> _textEditorVM;
  std::vector<Subscription> _editorSubscriptions;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
