#include "ModelCore/MTCommandStore.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/UserDefaults.h"

namespace ModelCore {

using Korvane::Platform::AppModel::KeyEvent;
using Korvane::Platform::AppModel::VirtualKey;

namespace {

constexpr std::string_view kSingleKeyHotkeys = "commands.shouldSingleKeysTriggerHotkeys";
constexpr std::string_view kHasSeenHotkeys = "commands.hasSeenHotkeysAvailableFromCommandSearch";
// The commands performed last, most recent first, as their numbers separated by commas.
constexpr std::string_view kRecentCommands = "commands.recent";
constexpr std::size_t kRecentCommandCount = 5;

std::vector<CommandType> StoredRecentCommands() {
  std::vector<CommandType> recent;
  const auto text = UserDefaults::GetString(kRecentCommands).value_or(std::string());
  std::size_t at = 0;
  while (at < text.size() && recent.size() < kRecentCommandCount) {
    const auto comma = std::min(text.find(',', at), text.size());
    int number = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + comma, number);
    // A damaged entry is skipped, the rest is kept.
    if (error == std::errc() && end == text.data() + comma) recent.push_back(static_cast<CommandType>(number));
    at = comma + 1;
  }
  return recent;
}

void RememberRecentCommand(CommandType command) {
  auto recent = StoredRecentCommands();
  std::erase(recent, command);
  recent.insert(recent.begin(), command);
  if (recent.size() > kRecentCommandCount) recent.resize(kRecentCommandCount);
  std::string text;
  for (const auto c : recent) text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(c));
  UserDefaults::SetString(kRecentCommands, text);
}

std::string ShortcutKey(CommandType command) {
  return "commands.shortcut." + std::to_string(static_cast<int>(command));
}
std::string ToggleKey(const std::string& setting) { return "commands.toggle." + setting; }

std::shared_ptr<const MTCommandTable> ShippedTable() {
  const auto path = MTCommandTable::ShippedPath();
  if (path.empty()) {
    MTDebugLogger::Logger()->error("No assets folder: the command store has no commands");
    return std::make_shared<MTCommandTable>();
  }
  return std::make_shared<MTCommandTable>(MTCommandTable::Load(path));
}

// UTF-16 of a UTF-8 text; a broken sequence counts as U+FFFD.
std::u16string Utf16(std::string_view text) {
  std::u16string result;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t code = 0xFFFD;
    std::size_t length = 1;
    if (c < 0x80) code = c;
    else if ((c >> 5) == 0x6) length = 2, code = c & 0x1F;
    else if ((c >> 4) == 0xE) length = 3, code = c & 0x0F;
    else if ((c >> 3) == 0x1E) length = 4, code = c & 0x07;
    if (length > 1) {
      if (i + length > text.size()) length = text.size() - i, code = 0xFFFD;
      for (std::size_t k = 1; k < length && code != 0xFFFD; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        code = (next & 0xC0) == 0x80 ? (code << 6) | (next & 0x3F) : 0xFFFD;
      }
    }
    if (code >= 0x10000 && code <= 0x10FFFF) {
      code -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return result;
}

// Lower case for the scripts of the component's languages (Latin, Greek, Cyrillic); other
// characters stay as they are.
char16_t Folded(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178 && c != 0x17F) {
    // Latin Extended-A pairs: even upper, odd lower, except the run 0x139–0x148 and 0x179–0x17E
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddPairs ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

std::u16string FoldedText(std::string_view text) {
  auto result = Utf16(text);
  std::transform(result.begin(), result.end(), result.begin(), Folded);
  return result;
}

// Where the folded term starts in the folded text; none when it does not occur.
std::optional<std::size_t> Occurrence(const std::u16string& text, const std::u16string& term) {
  if (term.empty()) return std::nullopt;
  const auto at = text.find(term);
  return at == std::u16string::npos ? std::nullopt : std::optional<std::size_t>(at);
}

MTCommandSearchMatchInfo MatchAt(std::size_t start, std::size_t length) {
  MTCommandSearchMatchInfo info;
  info.MatchType = start == 0 ? CommandSearchResultMatchType::StartConsecutive : CommandSearchResultMatchType::MidConsecutive;
  for (std::size_t i = 0; i < length; ++i) info.MatchedCharacterIndices.push_back(static_cast<std::int32_t>(start + i));
  return info;
}

}  // namespace

MTCommandStore::MTCommandStore() : MTCommandStore(ShippedTable()) {}

MTCommandStore::MTCommandStore(std::shared_ptr<const MTCommandTable> table) : _table(std::move(table)) {
  RegisterOwnHandlers();
}

void MTCommandStore::RegisterOwnHandlers() {
  const auto modelEditor = [] {
    auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
    return std::dynamic_pointer_cast<MTModelEditor>(controller ? controller->GetModelEditor() : nullptr);
  };
  _handlers[CommandType::CommandType_CaptureScreenShot] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor()) MTAsyncQueue::RunOnUIThread([editor] { editor->ScreenCaptureRequested.Raise(false); });
  };
  _handlers[CommandType::CommandType_DefaultView] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor()) editor->ResetToDefaultView();
  };
  _handlers[CommandType::CommandType_ImportFile] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor()) MTAsyncQueue::RunOnUIThread([editor] { editor->ImportRequested.Raise(false); });
  };
  _handlers[CommandType::CommandType_ShowCommandSearch] = [](const MTCommandContext& context) {
    auto app = MTKorvaAppEntryPoint::GetKorvaAppInterface();
    MTAsyncQueue::RunOnUIThread([app, context] {
      app->ShowCommandSearchRequested.Raise(context.CommandSearchInitialText, context.OpenFrom,
                                            context.ClickPos.value_or(Korvane::Platform::AppModel::Point{}));
    });
  };
  _handlers[CommandType::CommandType_ToggleProjectSidebar] = [](const MTCommandContext&) {
    auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
    if (controller) MTAsyncQueue::RunOnUIThread([controller] { controller->ToggleProjectSidebar.Raise(); });
  };
  _handlers[CommandType::CommandType_ToggleSectionView] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor()) editor->SetSectionViewEnabled(!editor->IsSectionViewEnabled());
  };
  _handlers[CommandType::CommandType_ToggleItemsMenu] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor()) MTAsyncQueue::RunOnUIThread([editor] { editor->ToggleItemsMenuCommandReceived.Raise(); });
  };
  _handlers[CommandType::CommandType_ToggleDesignHistorySidebar] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor())
      MTAsyncQueue::RunOnUIThread([editor] { editor->ToggleDesignHistorySidebarCommandReceived.Raise(); });
  };
  _handlers[CommandType::CommandType_TogglePropertiesSidebar] = [](const MTCommandContext&) {
    auto app = MTKorvaAppEntryPoint::GetKorvaAppInterface();
    MTAsyncQueue::RunOnUIThread([app] { app->TogglePropertiesSidebarRequested.Raise(); });
  };
  // Undo, Redo, Delete and DeselectAll act on the open design: its editor controller performs them
  // (MTEditorController::ConnectCommandStore).
}

void MTCommandStore::PerformActionOfCommand(CommandType command) { Perform(command, std::nullopt); }

void MTCommandStore::PerformActionOfCommand(CommandType command, const MTCommandContext& context) {
  Perform(command, context);
}

void MTCommandStore::Perform(CommandType command, std::optional<MTCommandContext> context) {
  const MTCommandRow* row = _table->Find(command);
  const bool enabled = row && IsEnabled(*row, Conditions());
  auto handler = _handlers.find(command);
  ToolStarter starter = _toolStarter ? _toolStarter : ToolsControllerStarter();
  const bool performed = enabled && (handler != _handlers.end() ||
                                     (row->Action.Kind == CommandActionKind::Tool && starter) ||
                                     row->Action.Kind == CommandActionKind::Toggle);
  {
    std::lock_guard lock(_mutex);
    _performed.push_back({command, context, performed});
  }
  if (!performed) {
    MTDebugLogger::Logger()->info("Command {} is not performed: {}", static_cast<int>(command),
                                  !row ? "not a command" : !enabled ? "disabled now" : "nothing performs it yet");
    return;
  }
  // The command search is not one of the commands it offers again.
  if (command != CommandType::CommandType_ShowCommandSearch) RememberRecentCommand(command);
  const MTCommandContext given = context.value_or(MTCommandContext{});
  if (handler != _handlers.end()) {
    handler->second(given);
  } else if (row->Action.Kind == CommandActionKind::Tool) {
    starter(command, row->Action, given);
  } else {
    const bool on = !IsToggleOn(row->Action.Setting);
    UserDefaults::SetBool(ToggleKey(row->Action.Setting), on);
    MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), setting = row->Action.Setting, on] {
      if (auto self = weak.lock()) self->ToggleChanged.Raise(setting, on);
    });
  }
}

MTCommandStore::ToolStarter MTCommandStore::ToolsControllerStarter() {
  auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
  auto modelEditor = controller ? controller->GetModelEditor() : nullptr;
  auto tools = modelEditor ? modelEditor->GetToolsController() : nullptr;
  if (!tools) return nullptr;
  return [tools](CommandType, const MTCommandAction& action, const MTCommandContext& context) {
    if (action.Tool.Kind == MTToolKind::Default) tools->BeginDefaultTool(action.Pen);
    else tools->BeginTool(action.Tool, context);
  };
}

bool MTCommandStore::IsEnabled(const MTCommandRow& row, const MTCommandConditions& conditions) const {
  switch (row.Enabled) {
    case CommandEnabledRule::Always: return true;
    case CommandEnabledRule::Design: return conditions.DesignOpen;
    case CommandEnabledRule::Selection: return conditions.HasSelection;
    case CommandEnabledRule::Undo: return conditions.CanUndo && !conditions.ToolRunning;
    case CommandEnabledRule::Redo: return conditions.CanRedo && !conditions.ToolRunning;
    case CommandEnabledRule::Sketch: return conditions.Sketching;
    case CommandEnabledRule::Drawing: return conditions.InDrawings;
    case CommandEnabledRule::Blocked: return false;
  }
  return false;
}

MTCommandConditions MTCommandStore::Conditions() const {
  if (_conditions) return _conditions();
  auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
  auto modelEditor = controller ? controller->GetModelEditor() : nullptr;
  return {.DesignOpen = modelEditor != nullptr};
}

void MTCommandStore::UpdateResultsForSearchTerm(const std::string& searchTerm) { _searchTerm = searchTerm; }

void MTCommandStore::GetResults(CommandStoreResultsQueriedDelegate callback) {
  if (!callback) return;
  MTAsyncQueue::RunOnUIThread([results = Search(_searchTerm), callback = std::move(callback)]() mutable {
    callback(std::move(results));
  });
}

MTCommandSearchResult MTCommandStore::ResultOfRow(const MTCommandRow& row, const MTCommandConditions& conditions) const {
  MTCommandSearchResult result;
  result.Type = row.Type;
  result.Name = Localization::LocalizedString(row.LabelKey);
  result.Icon = row.Icon.value_or(MTTintedIcon{});
  result.IsEnabled = IsEnabled(row, conditions);
  if (!result.IsEnabled) result.DisabledMessage = Localization::LocalizedString(row.DisabledReasonKey);
  if (row.Action.Kind == CommandActionKind::Toggle) {
    result.SubtypeInfo = CommandSearchResultSubtypeInfo::Toggle;
    result.IsToggleSwitchOn = IsToggleOn(row.Action.Setting);
  }
  const auto shortcut = ShortcutForCommand(row.Type);
  result.TypeInfo.Shortcut = shortcut ? shortcut->Text() : std::string();
  return result;
}

std::vector<MTCommandSearchResult> MTCommandStore::RecentResults() const {
  const auto conditions = Conditions();
  std::vector<MTCommandSearchResult> results;
  for (const auto command : StoredRecentCommands()) {
    const MTCommandRow* row = _table->Find(command);
    if (!row || row->Enabled == CommandEnabledRule::Blocked) continue;
    results.push_back(ResultOfRow(*row, conditions));
    results.back().TypeInfo.SubType = CommandSearchResultSubtype::Recent;
  }
  return results;
}

std::vector<MTCommandSearchResult> MTCommandStore::Search(const std::string& term) const {
  const auto folded = FoldedText(term);
  if (folded.empty()) return RecentResults();
  const auto conditions = Conditions();
  // The order of the kinds of match, best first.
  enum Rank { NamePrefix, ShortcutEqual, AliasPrefix, NameInside, AliasInside, NoMatch };
  std::vector<std::pair<Rank, MTCommandSearchResult>> found;
  for (const auto& row : _table->Rows()) {
    if (row.Enabled == CommandEnabledRule::Blocked) continue;
    MTCommandSearchResult result = ResultOfRow(row, conditions);

    Rank rank = NoMatch;
    const auto nameAt = Occurrence(FoldedText(result.Name), folded);
    if (nameAt) {
      rank = *nameAt == 0 ? NamePrefix : NameInside;
      result.TypeInfo.SubType = CommandSearchResultSubtype::FoundByName;
      result.MatchInfo = MatchAt(*nameAt, folded.size());
    }
    if (rank != NamePrefix && !result.TypeInfo.Shortcut.empty() && FoldedText(result.TypeInfo.Shortcut) == folded) {
      rank = ShortcutEqual;
      result.TypeInfo.SubType = CommandSearchResultSubtype::FoundByShortcut;
      result.MatchInfo = MatchAt(0, folded.size());
    }
    for (const auto& aliasKey : row.AliasKeys) {
      const auto alias = Localization::LocalizedString(aliasKey);
      const auto aliasAt = Occurrence(FoldedText(alias), folded);
      if (!aliasAt) continue;
      const Rank aliasRank = *aliasAt == 0 ? AliasPrefix : AliasInside;
      if (nameAt) {
        // The name's match is shown; the alias says it was found both ways.
        if (result.TypeInfo.Alias.empty()) result.TypeInfo.Alias = alias;
        if (rank != ShortcutEqual) result.TypeInfo.SubType = CommandSearchResultSubtype::FoundByNameAndAlias;
        if (aliasRank < rank) rank = aliasRank;
        continue;
      }
      if (aliasRank < rank) {
        rank = aliasRank;
        result.TypeInfo.Alias = alias;
        if (rank != ShortcutEqual) {
          result.TypeInfo.SubType = CommandSearchResultSubtype::FoundByAlias;
          result.MatchInfo = MatchAt(*aliasAt, folded.size());
        }
      }
    }
    if (rank != NoMatch) found.emplace_back(rank, std::move(result));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MTCommandSearchResult> results;
  for (auto& [_, result] : found) results.push_back(std::move(result));
  return results;
}

bool MTCommandStore::CanPerform(CommandType command) const {
  const MTCommandRow* row = _table->Find(command);
  return row && IsEnabled(*row, Conditions());
}

void MTCommandStore::CanPerform(CommandType command, CommandStoreCanPerformDelegate callback) {
  if (!callback) return;
  MTAsyncQueue::RunOnUIThread([answer = CanPerform(command), callback = std::move(callback)] { callback(answer); });
}

bool MTCommandStore::IsCommandBlocked(CommandType command) const {
  const MTCommandRow* row = _table->Find(command);
  return !row || row->Enabled == CommandEnabledRule::Blocked;
}

void MTCommandStore::SetShouldSingleKeysTriggerHotkeys(bool enabled) { UserDefaults::SetBool(kSingleKeyHotkeys, enabled); }

bool MTCommandStore::GetShouldSingleKeysTriggerHotkeys() const {
  return UserDefaults::GetBool(kSingleKeyHotkeys).value_or(false);
}

bool MTCommandStore::GetHasSeenHotkeysAvailableFromCommandSearch() const {
  return UserDefaults::GetBool(kHasSeenHotkeys).value_or(false);
}

void MTCommandStore::SetHasSeenHotkeysAvailableFromCommandSearch(bool seen) { UserDefaults::SetBool(kHasSeenHotkeys, seen); }

std::string MTCommandStore::GetEnumNameOfCommandType(CommandType command) const {
  for (const auto& member : Korvane::EnumInfo<CommandType>::Members)
    if (member.value == command) return std::string(member.name);
  return std::to_string(static_cast<int>(command));
}

std::string MTCommandStore::GetShortcutForCommand(CommandType command) const {
  const auto shortcut = ShortcutForCommand(command);
  return shortcut ? shortcut->Text() : std::string();
}

std::string MTCommandStore::GetNameOfCommandType(CommandType command) const {
  const MTCommandRow* row = _table->Find(command);
  return row ? Localization::LocalizedString(row->LabelKey) : std::string();
}

std::optional<MTTintedIcon> MTCommandStore::GetIconOfCommandType(CommandType command) const {
  const MTCommandRow* row = _table->Find(command);
  return row ? row->Icon : std::nullopt;
}

std::optional<MTShortcut> MTCommandStore::ShortcutForCommand(CommandType command) const {
  const MTCommandRow* row = _table->Find(command);
  if (!row) return std::nullopt;
  // The user's own: a shortcut's text, or the empty text for none.
  if (auto own = UserDefaults::GetString(ShortcutKey(command))) return MTShortcut::Parse(*own);
  return row->Shortcut;
}

bool MTCommandStore::SetShortcutForCommand(CommandType command, std::optional<MTShortcut> shortcut) {
  if (!_table->Find(command)) return false;
  if (shortcut) {
    if (shortcut->Key == VirtualKey::Enter || shortcut->Key == VirtualKey::Escape) return false;
    if (!MTShortcut::Parse(shortcut->Text())) return false;
    for (const auto& row : _table->Rows())
      if (row.Type != command && ShortcutForCommand(row.Type) == shortcut) return false;
  }
  if (ShortcutForCommand(command) == shortcut) return true;
  UserDefaults::SetString(ShortcutKey(command), shortcut ? shortcut->Text() : std::string());
  RaiseShortcutsChanged();
  return true;
}

bool MTCommandStore::ResetShortcutForCommand(CommandType command) {
  const MTCommandRow* row = _table->Find(command);
  if (!row) return false;
  if (!UserDefaults::GetString(ShortcutKey(command))) return true;
  if (row->Shortcut)
    for (const auto& other : _table->Rows())
      if (other.Type != command && ShortcutForCommand(other.Type) == row->Shortcut) return false;
  const auto before = ShortcutForCommand(command);
  UserDefaults::Remove(ShortcutKey(command));
  if (row->Shortcut != before) RaiseShortcutsChanged();
  return true;
}

void MTCommandStore::RaiseShortcutsChanged() {
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->ShortcutsChanged.Raise();
  });
}

bool MTCommandStore::PerformShortcutOfKey(const KeyEvent& key) {
  if (!key.isPressed || key.isRepeat || key.key == VirtualKey::None) return false;
  const MTShortcut pressed{key.key, key.modifiers};
  const auto code = static_cast<int>(key.key);
  const bool typesCharacter = (code >= static_cast<int>(VirtualKey::A) && code <= static_cast<int>(VirtualKey::Z)) ||
                              (code >= static_cast<int>(VirtualKey::Number0) && code <= static_cast<int>(VirtualKey::Number9));
  if (pressed.IsSingleKey() && typesCharacter && !GetShouldSingleKeysTriggerHotkeys()) return false;
  for (const auto& row : _table->Rows()) {
    if (ShortcutForCommand(row.Type) != pressed) continue;
    MTCommandContext context;
    context.OpenFrom = pressed.IsSingleKey() ? CommandOpenFrom::SingleKeyPress : CommandOpenFrom::Shortcut;
    context.LastUsedInputType = InputType::Keyboard;
    PerformActionOfCommand(row.Type, context);
    return true;
  }
  return false;
}

bool MTCommandStore::IsToggleOn(const std::string& setting) const {
  return UserDefaults::GetBool(ToggleKey(setting)).value_or(false);
}

void MTCommandStore::SetToggleState(const std::string& setting, bool on) {
  if (IsToggleOn(setting) != on) UserDefaults::SetBool(ToggleKey(setting), on);
}

void MTCommandStore::SetCommandHandler(CommandType command, CommandHandler handler) {
  if (handler) _handlers[command] = std::move(handler);
  else _handlers.erase(command);
}

void MTCommandStore::SetToolStarter(ToolStarter starter) { _toolStarter = std::move(starter); }

void MTCommandStore::SetConditionsSource(std::function<MTCommandConditions()> source) { _conditions = std::move(source); }

std::vector<MTCommandStore::PerformedCommand> MTCommandStore::PerformedCommands() const {
  std::lock_guard lock(_mutex);
  return _performed;
}

}  // namespace ModelCore
