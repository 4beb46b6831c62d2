/*
 * Runs and searches the commands of one command table. A command enters Perform from a direct call
 * or a key press; Perform tests the row's enabled rule against the current conditions, records the
 * attempt, and passes it to a registered handler, else to the tool starter, else flips a toggle.
 * Search ranks matches of a typed term in folded names, aliases and shortcuts, and gives the
 * recent commands for an empty term. Recent commands, toggle states and the user's own shortcuts
 * are kept in UserDefaults, and an own shortcut hides the one in the table. Events for the UI are
 * posted to the UI thread.
 */
#include "ModelCore/MTCommandStore.h"

#include <algorithm>
#include <charconv>
#include <mutex>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <filesystem>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTLocalizationOption.h"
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
// Limits reading as well as writing, so a longer stored list counts only up to its fifth readable
// entry.
constexpr std::size_t kRecentCommandCount = 5;

// Splits the stored text at its commas: "12,x,7" gives 12 and 7. The numbers are not compared with
// the command table here; RecentResults drops those the table does not know.
std::vector<CommandType> StoredRecentCommands() {
  std::vector<CommandType> recent;
  const auto text = UserDefaults::GetString(kRecentCommands).value_or(std::string());
  std::size_t at = 0;
  while (at < text.size() && recent.size() < kRecentCommandCount) {
    // The last entry has no comma after it: find gives npos, which min turns into the text's
    // length, so that entry is still read and the next start lies past the end.
    const auto comma = std::min(text.find(',', at), text.size());
    int number = 0;
    // from_chars stops at the first character that is no digit, so the end must also be the comma:
    // "12a" yields 12 but is refused. A number too large for int comes back as an error.
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + comma, number);
    // A damaged entry is skipped, the rest is kept.
    if (error == std::errc() && end == text.data() + comma) recent.push_back(static_cast<CommandType>(number));
    at = comma + 1;
  }
  return recent;
}

// Removes the command before inserting it in front, so it appears once: with "3,8,5" stored,
// performing 8 stores "8,3,5".
void RememberRecentCommand(CommandType command) {
  auto recent = StoredRecentCommands();
  std::erase(recent, command);
  recent.insert(recent.begin(), command);
  if (recent.size() > kRecentCommandCount) recent.resize(kRecentCommandCount);
  std::string text;
  for (const auto c : recent) text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(c));
  UserDefaults::SetString(kRecentCommands, text);
}

// The key contains the command's enum number, as the recent list does. Renumbering CommandType
// would attach stored shortcuts to other commands.
std::string ShortcutKey(CommandType command) {
  return "commands.shortcut." + std::to_string(static_cast<int>(command));
}
std::string ToggleKey(const std::string& setting) { return "commands.toggle." + setting; }

// Without an assets folder the result is an empty table, not null, because the store dereferences
// its table without a check.
std::shared_ptr<const MTCommandTable> ShippedTable() {
  const auto path = MTCommandTable::ShippedPath();
  if (path.empty()) {
    MTDebugLogger::Logger()->error("No assets folder: the command store has no commands");
    return std::make_shared<MTCommandTable>();
  }
  return std::make_shared<MTCommandTable>(MTCommandTable::Load(path));
}

// The text in UTF-16 with ICU's simple case folding: one code point for one, so positions in the
// folded text are positions in the shown one. A broken UTF-8 sequence counts as U+FFFD.
std::u16string FoldedText(std::string_view text) {
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  std::u16string folded;
  folded.reserve(static_cast<std::size_t>(unicode.length()));
  for (std::int32_t i = 0; i < unicode.length();) {
    // Reads a whole code point, so a surrogate pair is folded as one character and the index then
    // moves on by two units.
    const UChar32 c = unicode.char32At(i);
    const UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    // A folded character is used only if it takes as many UTF-16 units as the original; otherwise
    // the original units are copied. Without this, every later match position would be shifted
    // against the shown text.
    if (U16_LENGTH(f) == U16_LENGTH(c)) {
      if (U16_LENGTH(f) == 1) folded.push_back(static_cast<char16_t>(f));
      else folded.append({static_cast<char16_t>(U16_LEAD(f)), static_cast<char16_t>(U16_TRAIL(f))});
    } else {
      folded.append(reinterpret_cast<const char16_t*>(unicode.getBuffer()) + i, static_cast<std::size_t>(U16_LENGTH(c)));
    }
    i += U16_LENGTH(c);
  }
  return folded;
}

// How a term occurs in a text, best first.
enum class MatchKind { WordStart, Inside, Scattered };

// Indices is never empty in a match from MatchIn, since an empty term gives no match. InfoOf
// relies on that when it reads the first index.
struct TextMatch {
  MatchKind Kind;
  std::vector<std::int32_t> Indices;  // UTF-16 positions in the text
};

// In "fillet/chamfer" position 7 starts a word because a slash precedes it, while position 3 does
// not.
bool StartsAWord(const std::u16string& text, std::size_t at) {
  if (at == 0) return true;
  // After a space, a slash, a bracket, a symbol: not after a letter or a digit.
  return !u_isalnum(text[at - 1]);
}

std::vector<std::int32_t> Run(std::size_t start, std::size_t length) {
  std::vector<std::int32_t> indices;
  for (std::size_t i = 0; i < length; ++i) indices.push_back(static_cast<std::int32_t>(start + i));
  return indices;
}

// The term at the start of a word; else anywhere; else (when allowed) its characters in order.
std::optional<TextMatch> MatchIn(const std::u16string& text, const std::u16string& term, bool scattered) {
  // find would report an empty term at position 0 of any text, and the match would have no
  // indices.
  if (term.empty()) return std::nullopt;
  std::optional<std::size_t> inside;
  // The search goes on past an occurrence inside a word, as a later one may start a word. For
  // "set" in "offset set" it notes position 3, then returns the word start at 7. Without a word
  // start the first noted position is used.
  for (auto at = text.find(term); at != std::u16string::npos; at = text.find(term, at + 1)) {
    if (StartsAWord(text, at)) return TextMatch{MatchKind::WordStart, Run(at, term.size())};
    if (!inside) inside = at;
  }
  if (inside) return TextMatch{MatchKind::Inside, Run(*inside, term.size())};
  if (!scattered) return std::nullopt;
  // Takes the earliest place for each character, which leaves the most text for the remaining
  // ones, so a scattered match is found whenever there is one. "flt" in "fillet" gives 0, 2, 5.
  std::vector<std::int32_t> indices;
  std::size_t at = 0;
  for (const char16_t c : term) {
    at = text.find(c, at);
    if (at == std::u16string::npos) return std::nullopt;
    // Stepping past the found place makes a doubled letter in the term need two letters in the
    // text.
    indices.push_back(static_cast<std::int32_t>(at++));
  }
  return TextMatch{MatchKind::Scattered, std::move(indices)};
}

MTCommandSearchMatchInfo InfoOf(const TextMatch& match) {
  MTCommandSearchMatchInfo info;
  // Only a match at position 0 counts as StartConsecutive. A match at the start of a later word,
  // such as position 7 of "offset set", is reported as MidConsecutive although MatchIn ranks it as
  // a word start.
  info.MatchType = match.Kind == MatchKind::Scattered   ? CommandSearchResultMatchType::Scattered
                   : match.Indices.front() == 0         ? CommandSearchResultMatchType::StartConsecutive
                                                        : CommandSearchResultMatchType::MidConsecutive;
  info.MatchedCharacterIndices = match.Indices;
  return info;
}

}  // namespace

MTCommandStore::MTCommandStore() : MTCommandStore(ShippedTable()) {}

// The table must not be null: the constructor already walks its rows to register the view
// handlers.
MTCommandStore::MTCommandStore(std::shared_ptr<const MTCommandTable> table) : _table(std::move(table)) {
  RegisterOwnHandlers();
}

// Handlers look up the editor when they run, not when they are registered. The store can therefore
// be built before a design is open, and the handlers follow a change of design; those that need an
// editor do nothing without one.
void MTCommandStore::RegisterOwnHandlers() {
  const auto modelEditor = [] {
    auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
    return std::dynamic_pointer_cast<MTModelEditor>(controller ? controller->GetModelEditor() : nullptr);
  };
  // A command that names a view shows the design from it; a command's own handler below wins.
  for (const MTCommandRow& row : _table->Rows())
    if (row.View)
      _handlers[row.Type] = [modelEditor, view = *row.View](const MTCommandContext&) {
        if (auto editor = modelEditor()) editor->ShowView(view);
      };
  // The posted task holds a shared pointer to the editor, which keeps it alive until the UI thread
  // has raised the event.
  _handlers[CommandType::CommandType_CaptureScreenShot] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor()) MTAsyncQueue::RunOnUIThread([editor] { editor->ScreenCaptureRequested.Raise(false); });
  };
  _handlers[CommandType::CommandType_DefaultView] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor()) editor->ResetToDefaultView();
  };
  _handlers[CommandType::CommandType_ImportFile] = [modelEditor](const MTCommandContext&) {
    if (auto editor = modelEditor()) MTAsyncQueue::RunOnUIThread([editor] { editor->ImportRequested.Raise(false); });
  };
  // In the drawings it exports the open drawing, elsewhere the model.
  _handlers[CommandType::CommandType_Export] = [this, modelEditor](const MTCommandContext&) {
    // If the conditions say drawings but the controller has no drawings editor, the command falls
    // through to the model's export.
    auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
    if (auto drawings = controller && Conditions().InDrawings ? controller->GetDrawingsEditor() : nullptr) {
      MTAsyncQueue::RunOnUIThread([drawings] { drawings->ExportRequested.Raise(); });
    } else if (auto editor = modelEditor()) {
      MTAsyncQueue::RunOnUIThread([editor] { editor->ExportRequested.Raise(); });
    }
  };
  _handlers[CommandType::CommandType_ShowCommandSearch] = [](const MTCommandContext& context) {
    auto app = MTKorvaAppEntryPoint::GetKorvaAppInterface();
    // The context is captured by value, since the caller's object may be gone when the task runs.
    // A missing click position is passed as a default Point.
    MTAsyncQueue::RunOnUIThread([app, context] {
      app->ShowCommandSearchRequested.Raise(context.CommandSearchInitialText, context.OpenFrom,
                                            context.ClickPos.value_or(Korvane::Platform::AppModel::Point{}));
    });
  };
  _handlers[CommandType::CommandType_ToggleProjectSidebar] = [](const MTCommandContext&) {
    auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
    if (controller) MTAsyncQueue::RunOnUIThread([controller] { controller->ToggleProjectSidebar.Raise(); });
  };
  // Flips the editor's own state, not a setting stored under a toggle key.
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

// Passing no context keeps this call distinct in the record from one with an empty context; a
// handler receives an empty context in both cases.
void MTCommandStore::PerformActionOfCommand(CommandType command) { Perform(command, std::nullopt); }

void MTCommandStore::PerformActionOfCommand(CommandType command, const MTCommandContext& context) {
  Perform(command, context);
}

// A command needs a row in the table even if a handler is registered for it. Whether it can be
// performed is decided first, then the attempt is recorded, and only then does anything run.
void MTCommandStore::Perform(CommandType command, std::optional<MTCommandContext> context) {
  const MTCommandRow* row = _table->Find(command);
  const bool enabled = row && IsEnabled(*row, Conditions());
  auto handler = _handlers.find(command);
  // A starter set from outside replaces the one for the tools controller. The result may be empty,
  // and then a tool command without a handler is not performed.
  ToolStarter starter = _toolStarter ? _toolStarter : ToolsControllerStarter();
  // These alternatives must match the branches below: the last branch has no test of its own and
  // takes the row to be a toggle, because this condition has ruled out everything else.
  const bool performed = enabled && (handler != _handlers.end() ||
                                     (row->Action.Kind == CommandActionKind::Tool && starter) ||
                                     row->Action.Kind == CommandActionKind::Toggle);
  {
    // Refused attempts are recorded too. The lock ends with this block, before any handler runs,
    // so a handler can itself perform a command or read PerformedCommands without waiting on a
    // lock held here.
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
    // The new value is the opposite of what IsToggleOn says, which may come from a live source. In
    // that case the write below does not change what IsToggleOn answers; the source has to change
    // for that.
    const bool on = !IsToggleOn(row->Action.Setting);
    UserDefaults::SetBool(ToggleKey(row->Action.Setting), on);
    // The weak pointer drops the event if the store is gone by then. It also means the store must
    // be owned by a shared_ptr, or the event is never raised.
    MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), setting = row->Action.Setting, on] {
      if (auto self = weak.lock()) self->ToggleChanged.Raise(setting, on);
    });
  }
}

// Gives an empty starter when the controller, the model editor or the tools controller is absent.
// Otherwise the starter shares ownership of the tools controller.
MTCommandStore::ToolStarter MTCommandStore::ToolsControllerStarter() {
  auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
  auto modelEditor = controller ? controller->GetModelEditor() : nullptr;
  auto tools = modelEditor ? modelEditor->GetToolsController() : nullptr;
  if (!tools) return nullptr;
  return [tools](CommandType, const MTCommandAction& action, const MTCommandContext& context) {
    // The default tool is begun with the action's pen and without the context; other tools get
    // their description and the context.
    if (action.Tool.Kind == MTToolKind::Default) tools->BeginDefaultTool(action.Pen);
    else tools->BeginTool(action.Tool, context);
  };
}

// The switch has no default case, so a rule value outside the listed ones reaches the last return
// and counts as disabled.
bool MTCommandStore::IsEnabled(const MTCommandRow& row, const MTCommandConditions& conditions) const {
  switch (row.Enabled) {
    case CommandEnabledRule::Always: return true;
    case CommandEnabledRule::Design: return conditions.DesignOpen;
    case CommandEnabledRule::Selection: return conditions.HasSelection;
    // Undo and Redo are held back while a tool runs, even if there is something to undo or redo.
    case CommandEnabledRule::Undo: return conditions.CanUndo && !conditions.ToolRunning;
    case CommandEnabledRule::Redo: return conditions.CanRedo && !conditions.ToolRunning;
    case CommandEnabledRule::Sketch: return conditions.Sketching;
    case CommandEnabledRule::Drawing: return conditions.InDrawings;
    case CommandEnabledRule::Blocked: return false;
  }
  return false;
}

// A source set from outside answers alone. Without one, only DesignOpen is worked out, from the
// presence of a model editor, and the other conditions keep their defaults.
MTCommandConditions MTCommandStore::Conditions() const {
  if (_conditions) return _conditions();
  auto controller = MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController();
  auto modelEditor = controller ? controller->GetModelEditor() : nullptr;
  return {.DesignOpen = modelEditor != nullptr};
}

// Only stores the term; the search itself runs in GetResults.
void MTCommandStore::UpdateResultsForSearchTerm(const std::string& searchTerm) { _searchTerm = searchTerm; }

void MTCommandStore::GetResults(CommandStoreResultsQueriedDelegate callback) {
  if (!callback) return;
  // The search runs here, on the calling thread, and only the delivery waits for the UI thread. A
  // term set after this call does not change the results already on their way.
  MTAsyncQueue::RunOnUIThread([results = Search(_searchTerm), callback = std::move(callback)]() mutable {
    callback(std::move(results));
  });
}

// Fills what follows from the row and the conditions. How the command was found is left to the
// callers: RecentResults sets the subtype, Search also the alias and the match.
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
    // Unknown and blocked commands are left out, but a recent command that is merely disabled now
    // stays in the list with its reason.
    if (!row || row->Enabled == CommandEnabledRule::Blocked) continue;
    results.push_back(ResultOfRow(*row, conditions));
    results.back().TypeInfo.SubType = CommandSearchResultSubtype::Recent;
  }
  return results;
}

// Keeps one entry per table row in row order, blocked rows included, because Search uses the same
// index for both lists. The returned reference shows new content after a rebuild, which happens
// when the localized texts or a shortcut change.
const std::vector<MTCommandStore::SearchTexts>& MTCommandStore::SearchTextsOfRows() const {
  const auto generation = Localization::TextsGeneration();
  // After RaiseShortcutsChanged has reset the kept generation it equals no number, so the texts
  // are built again.
  if (_searchTextsGeneration == generation) return _searchTexts;
  _searchTexts.clear();
  for (const auto& row : _table->Rows()) {
    SearchTexts texts;
    texts.Name = FoldedText(Localization::LocalizedString(row.LabelKey));
    for (const auto& aliasKey : row.AliasKeys) {
      auto alias = Localization::LocalizedString(aliasKey);
      auto folded = FoldedText(alias);
      texts.Aliases.emplace_back(std::move(alias), std::move(folded));
    }
    const auto shortcut = ShortcutForCommand(row.Type);
    if (shortcut) texts.Shortcut = FoldedText(shortcut->Text());
    _searchTexts.push_back(std::move(texts));
  }
  // Set only once the list is complete, so a build ended early by an exception is not taken for a
  // finished one.
  _searchTextsGeneration = generation;
  return _searchTexts;
}

std::vector<MTCommandSearchResult> MTCommandStore::Search(const std::string& term) const {
  const auto folded = FoldedText(term);
  if (folded.empty()) return RecentResults();
  // The order of the kinds of match, best first: a shortcut typed whole, then the name's and the
  // aliases' matches at a word's start, inside a word, and the name's letters scattered in order.
  enum Rank { ShortcutEqual, NameWordStart, AliasWordStart, NameInside, AliasInside, NameScattered, NoMatch };
  // Refers to its row by index and to its alias by pointer into the kept search texts, so those
  // texts must not be rebuilt until the results are made.
  struct Found {
    Rank rank;
    std::size_t row;
    CommandSearchResultSubtype subType;
    std::optional<TextMatch> match;
    const std::string* alias = nullptr;  // the alias shown beside the name
  };
  // Matching runs over the kept, folded texts; results are made for the matches only.
  const auto& texts = SearchTextsOfRows();
  const auto& rows = _table->Rows();
  std::vector<Found> found;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Enabled == CommandEnabledRule::Blocked) continue;
    const SearchTexts& text = texts[i];
    // NoMatch is the last and therefore the worst rank, so any alias match improves on it.
    Found entry{NoMatch, i, CommandSearchResultSubtype::FoundByName, std::nullopt};
    if (auto match = MatchIn(text.Name, folded, /*scattered=*/true)) {
      entry.rank = match->Kind == MatchKind::WordStart ? NameWordStart
                   : match->Kind == MatchKind::Inside  ? NameInside
                                                       : NameScattered;
      entry.match = std::move(match);
    }
    for (const auto& [alias, foldedAlias] : text.Aliases) {
      auto match = MatchIn(foldedAlias, folded, /*scattered=*/false);
      if (!match) continue;
      const Rank aliasRank = match->Kind == MatchKind::WordStart ? AliasWordStart : AliasInside;
      // True when the name itself matched, whether or not an earlier alias has matched since. For
      // "face", the name "Interface" matches inside at 5 to 8 and the alias "Face" at a word's
      // start: the entry rises to AliasWordStart but keeps the name's indices. The first matching
      // alias stays the shown one.
      if (entry.match && entry.subType != CommandSearchResultSubtype::FoundByAlias) {
        // The name's match is shown; the alias says it was found both ways.
        if (!entry.alias) entry.alias = &alias;
        entry.subType = CommandSearchResultSubtype::FoundByNameAndAlias;
        entry.rank = std::min(entry.rank, aliasRank);
      } else if (aliasRank < entry.rank) {
        // Reached when only aliases have matched so far. The comparison is strict, so of two
        // equally good aliases the earlier one in the row is kept.
        entry.rank = aliasRank;
        entry.alias = &alias;
        entry.subType = CommandSearchResultSubtype::FoundByAlias;
        entry.match = std::move(match);
      }
    }
    // Replaces the rank, subtype and match found so far, because the indices now count in the
    // shortcut's text: a term of six units gives 0 to 5. An alias found above stays attached.
    if (!text.Shortcut.empty() && text.Shortcut == folded) {
      entry.rank = ShortcutEqual;
      entry.subType = CommandSearchResultSubtype::FoundByShortcut;
      entry.match = TextMatch{MatchKind::WordStart, Run(0, folded.size())};
    }
    if (entry.rank != NoMatch) found.push_back(std::move(entry));
  }
  // Asked once, so that all results of one search are judged by the same conditions.
  const auto conditions = Conditions();
  std::vector<std::pair<std::size_t, MTCommandSearchResult>> results;  // with the name's length
  for (const auto& entry : found) {
    MTCommandSearchResult result = ResultOfRow(rows[entry.row], conditions);
    result.TypeInfo.SubType = entry.subType;
    if (entry.alias) result.TypeInfo.Alias = *entry.alias;
    // The match is present here: each step that improves the rank from NoMatch also sets it.
    result.MatchInfo = InfoOf(*entry.match);
    results.emplace_back(texts[entry.row].Name.size(), std::move(result));
  }
  // Within a kind, shorter names first, then in the UI language's order.
  std::vector<std::size_t> order(found.size());
  // Sorts positions instead of the entries, because found and results are parallel lists and the
  // comparison needs both at the same index.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Ranks compare by their order in the enum, so a new kind must be inserted at its proper place.
  // With equal ranks "Move" (4 units) comes before "Move Face" (9); full ties keep the table's
  // order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (found[a].rank != found[b].rank) return found[a].rank < found[b].rank;
    if (results[a].first != results[b].first) return results[a].first < results[b].first;
    return Localization::IsBeforeInUILanguage(results[a].second.Name, results[b].second.Name);
  });
  std::vector<MTCommandSearchResult> ordered;
  ordered.reserve(order.size());
  for (const auto i : order) ordered.push_back(std::move(results[i].second));
  return ordered;
}

// Answers only by the table and the enabled rule. Perform may still refuse the command when no
// handler, tool starter or toggle can carry it out.
bool MTCommandStore::CanPerform(CommandType command) const {
  const MTCommandRow* row = _table->Find(command);
  return row && IsEnabled(*row, Conditions());
}

void MTCommandStore::CanPerform(CommandType command, CommandStoreCanPerformDelegate callback) {
  if (!callback) return;
  // The answer is fixed now and delivered later, so the conditions may have changed by the time
  // the callback runs.
  MTAsyncQueue::RunOnUIThread([answer = CanPerform(command), callback = std::move(callback)] { callback(answer); });
}

// A command without a row counts as blocked.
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

// A value that is no member of the enum gives its number as text.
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

// Builds the menu from fixed lists, then keeps only what is enabled now. A picked face offers up
// to six part commands: Extrude, Offset Face and Measure, then Translate, Isolate and Delete. A
// body has only those last three, and without a picked part the first list is empty.
std::vector<MTContextMenuBlock> MTCommandStore::ContextMenuBlocks(std::optional<MTBodyPartKind> picked) const {
  using C = CommandType;
  std::vector<C> forPart;
  if (picked) {
    switch (*picked) {
      case MTBodyPartKind::Face: forPart = {C::CommandType_ToolExtrude, C::CommandType_ToolOffsetFace, C::CommandType_ToolMeasure}; break;
      case MTBodyPartKind::Edge:
        forPart = {C::CommandType_ToolFilletChamferAuto, C::CommandType_ToolMeasure};
        break;
      case MTBodyPartKind::Vertex: forPart = {C::CommandType_ToolMeasure}; break;
      case MTBodyPartKind::Body:
      case MTBodyPartKind::Constraint: break;
    }
    // A constraint is not moved or isolated: it is only taken away.
    if (*picked == MTBodyPartKind::Constraint)
      forPart = {C::CommandType_DeleteConstraints};
    else
      forPart.insert(forPart.end(), {C::CommandType_ToolTranslate, C::CommandType_IsolateSelection, C::CommandType_Delete});
  }
  const std::vector<std::vector<C>> blocks = {
      forPart,
      {C::CommandType_ToggleShowHiddenEdges, C::CommandType_ToggleSectionView, C::CommandType_ToggleSnappingSnapToGrid},
      {C::CommandType_Undo, C::CommandType_Redo},
      {C::CommandType_ShowCommandSearch},
  };
  const MTCommandConditions conditions = Conditions();
  std::vector<MTContextMenuBlock> menu;
  for (const auto& commands : blocks) {
    MTContextMenuBlock block;
    for (C command : commands) {
      const MTCommandRow* row = _table->Find(command);
      // Disabled commands are omitted, not shown as disabled, so the same click can give a shorter
      // menu under other conditions.
      if (!row || !IsEnabled(*row, conditions)) continue;
      const bool on = row->Action.Kind == CommandActionKind::Toggle && IsToggleOn(row->Action.Setting);
      block.Items.push_back({command, on, Localization::LocalizedString(row->LabelKey)});
    }
    // Dropping empty blocks also removes the part block when nothing was picked.
    if (!block.Items.empty()) menu.push_back(std::move(block));
  }
  return menu;
}

std::optional<MTTintedIcon> MTCommandStore::GetIconOfCommandType(CommandType command) const {
  const MTCommandRow* row = _table->Find(command);
  return row ? row->Icon : std::nullopt;
}

// Gives the shortcut in force, which the conflict checks, the key handling and the search all go
// by. A stored entry hides the table's shortcut even when it says none; only removing the entry
// brings that back.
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
    // Enter and Escape are refused with any modifiers, since only the key is compared.
    if (shortcut->Key == VirtualKey::Enter || shortcut->Key == VirtualKey::Escape) return false;
    // The shortcut is stored as text, so its text must be readable again.
    if (!MTShortcut::Parse(shortcut->Text())) return false;
    // Compares with the shortcuts in force, not the table's, so one that the user took from
    // another command is free for use.
    for (const auto& row : _table->Rows())
      if (row.Type != command && ShortcutForCommand(row.Type) == shortcut) return false;
  }
  // Nothing is stored or announced when the command already has this shortcut, from the user or
  // from the table.
  if (ShortcutForCommand(command) == shortcut) return true;
  UserDefaults::SetString(ShortcutKey(command), shortcut ? shortcut->Text() : std::string());
  RaiseShortcutsChanged();
  return true;
}

// Returns true if the table's shortcut is in force afterwards, which includes the case that no own
// entry was stored.
bool MTCommandStore::ResetShortcutForCommand(CommandType command) {
  const MTCommandRow* row = _table->Find(command);
  if (!row) return false;
  if (!UserDefaults::GetString(ShortcutKey(command))) return true;
  // Another command may have been given this shortcut in the meantime. If so the reset is refused
  // and the own entry stays, so that two commands do not come to share one shortcut.
  if (row->Shortcut)
    for (const auto& other : _table->Rows())
      if (other.Type != command && ShortcutForCommand(other.Type) == row->Shortcut) return false;
  // Must be read before the entry is removed; afterwards it would equal the table's shortcut and
  // the change would go unannounced.
  const auto before = ShortcutForCommand(command);
  UserDefaults::Remove(ShortcutKey(command));
  if (row->Shortcut != before) RaiseShortcutsChanged();
  return true;
}

void MTCommandStore::RaiseShortcutsChanged() {
  // Cleared at once, not in the posted task, so a search made before the event is raised already
  // sees the new shortcut.
  _searchTextsGeneration.reset();
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->ShortcutsChanged.Raise();
  });
}

// Returns true when a command holds the pressed shortcut, even if Perform then refuses it as
// disabled. Key releases and repeats are ignored, so holding a key performs its command once.
bool MTCommandStore::PerformShortcutOfKey(const KeyEvent& key) {
  if (!key.isPressed || key.isRepeat || key.key == VirtualKey::None) return false;
  const MTShortcut pressed{key.key, key.modifiers};
  const auto code = static_cast<int>(key.key);
  // Relies on the letter and the digit keys each having consecutive codes. Only these need the
  // user's setting to work without modifiers; a single key outside both ranges passes without it.
  const bool typesCharacter = (code >= static_cast<int>(VirtualKey::A) && code <= static_cast<int>(VirtualKey::Z)) ||
                              (code >= static_cast<int>(VirtualKey::Number0) && code <= static_cast<int>(VirtualKey::Number9));
  if (pressed.IsSingleKey() && typesCharacter && !GetShouldSingleKeysTriggerHotkeys()) return false;
  // If several rows hold the same shortcut, the first in the table takes the key.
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

// A live source takes precedence over the stored value; a setting with neither is off.
bool MTCommandStore::IsToggleOn(const std::string& setting) const {
  if (const auto source = _toggleSources.find(setting); source != _toggleSources.end()) return source->second();
  return UserDefaults::GetBool(ToggleKey(setting)).value_or(false);
}

// Stores a state without raising ToggleChanged, unlike performing the toggle command.
void MTCommandStore::SetToggleState(const std::string& setting, bool on) {
  if (IsToggleOn(setting) != on) UserDefaults::SetBool(ToggleKey(setting), on);
}

// An empty source removes the current one, and the stored value counts again.
void MTCommandStore::SetToggleSource(const std::string& setting, std::function<bool()> source) {
  if (source) _toggleSources[setting] = std::move(source);
  else _toggleSources.erase(setting);
}

// Replaces a built-in handler as well. An empty handler removes the entry, and the command then
// falls back to the tool or toggle of its row, if it has one.
void MTCommandStore::SetCommandHandler(CommandType command, CommandHandler handler) {
  if (handler) _handlers[command] = std::move(handler);
  else _handlers.erase(command);
}

void MTCommandStore::SetToolStarter(ToolStarter starter) { _toolStarter = std::move(starter); }

// An empty source brings back the fallback in Conditions.
void MTCommandStore::SetConditionsSource(std::function<MTCommandConditions()> source) { _conditions = std::move(source); }

// Returns a copy made under the lock, so the caller can walk it while further commands are
// recorded.
std::vector<MTCommandStore::PerformedCommand> MTCommandStore::PerformedCommands() const {
  std::lock_guard lock(_mutex);
  return _performed;
}

}  // namespace ModelCore
