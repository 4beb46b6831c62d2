/*
 * Takes a text from typing to placement. Beginning the tool subscribes to the native tool's states
 * and opens an editor; each change of text or setting is stored first and then sent whole to the
 * native tool as a preview, and finishing the editor sends it once more to be drawn. The native
 * tool answers with phases that reopen the editor, put up an error dialog or connect the confirm
 * menus. The text belongs to one controller, while font, height, style, weight and alignment sit
 * in one static that the next text controller reads again.
 */
#include "AppLogic/ToolControllers/TextToolController.h"

#include <utility>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/Localization.h"
#include "ModelCore/UnitConverter.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;
using ModelCore::TextToolPhase;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolText;

// While typing, the settings' title and line; while placing, the transform's.
const ToolHint& Hint(std::size_t index) {
  // Both hints carry the same two lines and differ only in title, so the caller passes one number
  // twice: 1 picks the placing title here and, in AddToolHint, the line
  // Tools.Text.TransformText.subtitle. The index is not checked; 0 and 1 are the valid ones.
  static const ToolHint hints[] = {
      ToolHint("Tools.Text.TextSettings.title", {"Tools.Text.TextSettings.title", "Tools.Text.TransformText.subtitle"}),
      ToolHint("Tools.Text.TransformText.title", {"Tools.Text.TextSettings.title", "Tools.Text.TransformText.subtitle"}),
  };
  return hints[index];
}

}  // namespace

// Bases are initialised before members, so the base gets its copy of toolController before the
// member moves it away. Moving it in the base call would leave this class's own pointer null.
TextToolController::TextToolController(std::shared_ptr<ModelCore::IMTTextToolController> toolController,
                                       std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                       std::weak_ptr<Layout::INonModalManager> nonModalManager,
                                       std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                       std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Text, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)),
      _nonModalManager(std::move(nonModalManager)),
      _dialogManager(std::move(dialogManager)),
      _modelEditor(std::move(modelEditor)) {}

TextToolController::TextSettings& TextToolController::LastApplied() {
  // Built with the defaults of TextSettings on the first call and kept until the process ends. A
  // height of 25 set for one text is therefore what the next editor opens with.
  static TextSettings settings;
  return settings;
}

ModelCore::FontStyleFlags TextToolController::ToFontStyleFlags(NonModals::FontStyle style) {
  switch (style) {
    case NonModals::FontStyle::Oblique: return ModelCore::FontStyleFlags::Oblique;
    case NonModals::FontStyle::Italic: return ModelCore::FontStyleFlags::Italic;
    case NonModals::FontStyle::Normal: break;
  }
  return ModelCore::FontStyleFlags::Normal;
}

ModelCore::FontWeightFlags TextToolController::ToFontWeightFlags(NonModals::FontWeight weight) {
  using W = NonModals::FontWeight;
  using F = ModelCore::FontWeightFlags;
  switch (weight) {
    case W::Black: return F::Black;
    // Two pairs share a flag, ExtraBold with Bold and SemiLight with Light, so a weight cannot be
    // read back from its flag. LastApplied keeps the editor's own value for that reason.
    case W::Bold:
    case W::ExtraBold: return F::Bold;
    case W::ExtraLight: return F::UltraLight;
    case W::Light:
    case W::SemiLight: return F::Light;
    case W::Medium: return F::Medium;
    case W::SemiBold: return F::Semibold;
    case W::Thin: return F::Thin;
    case W::Normal: break;
  }
  return F::Regular;
}

// For "ab\r\n\ncd" the \r closes "ab" and its \n is skipped, the second \n finds an empty line and
// adds nothing, and the call after the loop closes "cd": two lines. Empty text, or text of breaks
// alone, gives an empty list; a line of spaces is kept.
std::vector<std::string> TextToolController::LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto end = [&] {
    if (!line.empty()) lines.push_back(std::exchange(line, {}));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end();
    } else {
      line += text[i];
    }
  }
  end();
  return lines;
}

void TextToolController::OnBeginTool() {
  // Subscribed before BeginSettingAttributedText, so a state raised from inside that call is heard
  // too.
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&TextToolController::OnTextToolStateChanged));
  _toolController->BeginSettingAttributedText();
  ShowTextEditor();
  // Shown now, heard only once the text is being placed.
  _menus = ConfirmMenus::Make();
  SetPrimarySideMenuViewModel(_menus.Classic());
  SetPrimaryNewSideMenuContent(_menus.New());
}

void TextToolController::OnEndTool() {
  if (_textEditorVM) {
    // Dropped before Hide, so nothing the editor raises while closing reaches this controller. The
    // editor is still set here only if the tool ends while it is open.
    _editorSubscriptions.clear();
    if (auto manager = _nonModalManager.lock()) manager->Hide(_textEditorVM);
    _textEditorVM->Dispose();
    _textEditorVM.reset();
  }
  _stateChanged.Reset();
  _menus.Unsubscribe();
}

void TextToolController::ShowTextEditor() {
  _textEditorVM = std::make_shared<NonModals::TextEditorViewModel>(_modelEditor);
  if (auto manager = _nonModalManager.lock()) manager->Show(_textEditorVM);
  const TextSettings& last = LastApplied();
  // The values go in before the subscriptions below exist; otherwise filling the editor would come
  // back as user changes and send previews. _text brings back what was typed when the editor is
  // opened again.
  _textEditorVM->SetText(_text);
  _textEditorVM->SetTextAlignment(last.alignment);
  _textEditorVM->SetFontType(last.fontType);
  _textEditorVM->SetFontStyle(last.style);
  _textEditorVM->SetFontWeight(last.weight);
  _textEditorVM->SetTextHeight(last.textHeight);
  _textEditorVM->SetTextHeightUnit(_modelEditor ? _modelEditor->GetWorkspaceUnit() : ModelCore::Unit::Millimeter);

  // The controller owns the editor and its subscriptions, so the callbacks hold it weakly; a
  // strong pointer would make a cycle that keeps both alive.
  std::weak_ptr weak = std::static_pointer_cast<TextToolController>(shared_from_this());
  // Wraps a setter into an event callback that stores the value and then previews. The order
  // matters, because the preview reads _text and LastApplied rather than the value passed in.
  auto then = [weak](auto store) {
    return [weak, store](auto value) {
      if (auto self = weak.lock()) {
        store(*self, value);
        self->PreviewTextEditorChange();
      }
    };
  };
  auto& editor = *_textEditorVM;
  _editorSubscriptions.push_back(editor.TextChanged.Subscribe(
      then([](TextToolController& self, const std::string& text) { self._text = text; })));
  _editorSubscriptions.push_back(editor.FontTypeChanged.Subscribe(
      then([](TextToolController&, const std::string& font) { LastApplied().fontType = font; })));
  _editorSubscriptions.push_back(editor.TextHeightChanged.Subscribe(
      then([](TextToolController&, double height) { LastApplied().textHeight = height; })));
  _editorSubscriptions.push_back(editor.FontStyleChanged.Subscribe(
      then([](TextToolController&, NonModals::FontStyle style) { LastApplied().style = style; })));
  _editorSubscriptions.push_back(editor.FontWeightChanged.Subscribe(
      then([](TextToolController&, NonModals::FontWeight weight) { LastApplied().weight = weight; })));
  _editorSubscriptions.push_back(editor.TextAlignmentChanged.Subscribe(
      then([](TextToolController&, ModelCore::TextAlignment alignment) { LastApplied().alignment = alignment; })));
  _editorSubscriptions.push_back(editor.EditingCancelled.Subscribe([weak] {
    if (auto self = weak.lock()) {
      // With the editor already gone, OnEndTool finds none to hide when the native tool ends.
      self->DismissTextEditorUI();
      self->DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
    }
  }));
  _editorSubscriptions.push_back(editor.EditingFinished.Subscribe([weak] {
    if (auto self = weak.lock()) self->DismissTextEditor();
  }));
}

// The typed height is in the workspace unit and the native text takes metres: 10 in a millimetre
// workspace becomes 0.01. The fallback unit must match the one ShowTextEditor displays.
ModelCore::MTAttributedText TextToolController::AttributedText(const std::string& text) const {
  const TextSettings& last = LastApplied();
  const ModelCore::Unit unit = _modelEditor ? _modelEditor->GetWorkspaceUnit() : ModelCore::Unit::Millimeter;
  return {LinesOf(text),
          last.fontType,
          ModelCore::UnitConverter::ConvertToMeter(unit, last.textHeight),
          ToFontStyleFlags(last.style),
          ToFontWeightFlags(last.weight),
          last.alignment};
}

void TextToolController::PreviewTextEditorChange() {
  // A font changed before anything was typed is remembered but not sent. An emptied text still has
  // a value, so it is sent, with no lines.
  if (!_text) return;
  _toolController->SetAttributedText(AttributedText(*_text));
}

void TextToolController::DismissTextEditor() {
  // The editor closes first, so that a GlyphGeneration state raised by the next call opens a new
  // one instead of finding the old one still set.
  DismissTextEditorUI();
  _toolController->EndSettingAttributedText(AttributedText(_text.value_or("")));
}

void TextToolController::DismissTextEditorUI() {
  _editorSubscriptions.clear();
  if (auto manager = _nonModalManager.lock(); manager && _textEditorVM) manager->Hide(_textEditorVM);
  _textEditorVM.reset();
}

void TextToolController::OnTextToolStateChanged(ModelCore::MTTextToolState state, ModalToolActionFlags availableActions) {
  // Starts as true, so the confirm buttons do nothing until a state reports the tool as
  // unfinished.
  _didFinish = state.didFinish;
  _menus.SetAvailableActions(availableActions);
  switch (state.phase) {
    case TextToolPhase::GlyphGeneration:
      // Repeated states of this phase leave the open editor, and what is being typed, alone.
      if (!_textEditorVM) ShowTextEditor();
      break;
    case TextToolPhase::GlyphGenerationFailed: {
      auto dialogs = _dialogManager.lock();
      if (!dialogs) break;
      std::weak_ptr weak = std::static_pointer_cast<TextToolController>(shared_from_this());
      using Action = Dialogs::ConfirmationDialogViewModel::LabelledAction;
      // The first action holds the native tool itself, the second only a weak pointer to this
      // controller, so an open dialog does not keep the controller alive.
      dialogs->OpenDialog(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
          ModelCore::Localization::LocalizedString("Tools.Text.Errors.SketchGenerationFailed.title"),
          state.errorMessage, nullptr, std::nullopt,
          std::vector<Action>{
              {state.defaultActionOnError,
               [tool = _toolController] { tool->ResetAfterFailure(); }},
              {ModelCore::Localization::LocalizedString("General.cancel"),
               [weak] {
                 if (auto self = weak.lock())
                   if (auto handler = self->ToolHandler()) handler->DismissCurrentTool();
               }},
          }));
      break;
    }
    case TextToolPhase::TextAdjustment:
      // The flag is not set back, so the menus are connected once, however many adjustment states
      // follow.
      if (!std::exchange(_menusConnected, true)) ShowConfirmMenus(_menus);
      break;
  }
  AddToolHint(kHintCommand, Hint(state.phase == TextToolPhase::TextAdjustment ? 1 : 0),
              state.phase == TextToolPhase::TextAdjustment ? 1 : 0);
  OnToolStateChanged();
}

void TextToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (_didFinish) return;
  if (action == ModalToolActionFlags::Done)
    FinishToolBasedOnModality(Modality());
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
