#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/MTBodyPartID.h"
#include "ModelCore/MTCommandTable.h"
#include "ModelCore/MTContextMenuRequestedArgs.h"
#include "Platform/AppModel/InputEvents.h"

namespace ModelCore {

// What the enabled rules of the commands look at.
struct MTCommandConditions {
  bool DesignOpen = false;
  bool HasSelection = false;
  bool CanUndo = false;
  bool CanRedo = false;
  // A tool other than the default one runs (or its result is being stored): undo and redo would
  // change the design under its picks.
  bool ToolRunning = false;
  bool Sketching = false;
  bool InDrawings = false;
};

// The component's command store over its command table (MTCommandTable). Its settings and the
// user's own shortcuts are remembered in the user defaults (see UserDefaults).
//
// Performing a command that its enabled rule refuses does nothing; otherwise its handler runs
// when one is set (the store sets those of the commands it performs itself), else its action:
// a tool goes to the tool starter, a toggle flips its setting (ToggleChanged); anything else is
// logged. What a command raises comes through the UI dispatcher after the call returns.
class MTCommandStore : public IMTCommandStore, public std::enable_shared_from_this<MTCommandStore> {
public:
  // The shipped table; none found (no assets folder) leaves the catalogue empty. A table that is
  // there but does not hold throws MTCommandTableError.
  MTCommandStore();
  explicit MTCommandStore(std::shared_ptr<const MTCommandTable> table);

  const MTCommandTable& Table() const { return *_table; }

  void PerformActionOfCommand(CommandType command) override;
  void PerformActionOfCommand(CommandType command, const MTCommandContext& context) override;

  // Matches, case-insensitive, the term against each name, alias and shortcut of the commands
  // that are not blocked: names that start with it first, then shortcuts equal to it, aliases
  // that start with it, names and then aliases that hold it further in; within each, table order.
  // Disabled commands stay in their place with their reason. The empty term finds nothing.
  void UpdateResultsForSearchTerm(const std::string& searchTerm) override;
  void GetResults(CommandStoreResultsQueriedDelegate callback) override;

  bool CanPerform(CommandType command) const override;
  void CanPerform(CommandType command, CommandStoreCanPerformDelegate callback) override;
  bool IsCommandBlocked(CommandType command) const override;

  void SetShouldSingleKeysTriggerHotkeys(bool enabled) override;
  bool GetShouldSingleKeysTriggerHotkeys() const override;  // off until set
  bool GetHasSeenHotkeysAvailableFromCommandSearch() const override;
  void SetHasSeenHotkeysAvailableFromCommandSearch(bool seen) override;

  std::string GetEnumNameOfCommandType(CommandType command) const override;
  std::string GetShortcutForCommand(CommandType command) const override;
  std::string GetNameOfCommandType(CommandType command) const override;
  std::optional<MTTintedIcon> GetIconOfCommandType(CommandType command) const override;

  // The shortcut a key performs: the user's own where set, else the table's.
  std::optional<MTShortcut> ShortcutForCommand(CommandType command) const;
  // The user's own shortcut of a command; none takes the command's away. Refused (false) for a
  // command outside the table, for Enter and Escape, and for a shortcut another command has.
  // ShortcutsChanged follows a change.
  bool SetShortcutForCommand(CommandType command, std::optional<MTShortcut> shortcut);
  // Back to the table's shortcut; refused (false) while another command has that one.
  bool ResetShortcutForCommand(CommandType command);

  // A key that went down in the render panel: performs the command whose shortcut it is, from
  // Shortcut, or from SingleKeyPress for a key without Ctrl and Alt. A letter or digit alone (which
  // would type into the command search) does so only while single keys trigger hotkeys.
  // Releases and auto-repeats perform nothing. True when a command was asked for.
  bool PerformShortcutOfKey(const Korvane::Platform::AppModel::KeyEvent& key);

  // The context menu for a click on a part of `picked` kind, or on empty space: the commands for
  // that part, the view's toggles with their states, then undo and redo and the command search.
  // Only commands that can be performed now are offered; a block left empty is dropped.
  std::vector<MTContextMenuBlock> ContextMenuBlocks(std::optional<MTBodyPartKind> picked) const;

  // The state a toggle command flips (off until flipped).
  bool IsToggleOn(const std::string& setting) const;
  // The state of a toggle whose setting was changed elsewhere (the view state's hidden edges and
  // zebra stripes), so that the next flip and the command search start from it. Raises nothing.
  void SetToggleState(const std::string& setting, bool on);
  // A toggle whose state another owner keeps (a preference of the component): read from `source`
  // from now on, whatever was stored; null stores it again.
  void SetToggleSource(const std::string& setting, std::function<bool()> source);

  using CommandHandler = std::function<void(const MTCommandContext&)>;
  // Who performs a command in place of its action; null removes it.
  void SetCommandHandler(CommandType command, CommandHandler handler);
  using ToolStarter = std::function<void(CommandType, const MTCommandAction&, const MTCommandContext&)>;
  // Who begins the tools of tool commands; until set, the model editor's tools controller
  // (BeginTool, or BeginDefaultTool with the pen of a default-tool command).
  void SetToolStarter(ToolStarter starter);
  // What the enabled rules read; until set, a design counts as open while the model editor exists
  // and nothing else holds.
  void SetConditionsSource(std::function<MTCommandConditions()> source);

  // A toggle command flipped its setting.
  Korvane::Event<const std::string&, bool> ToggleChanged;

  struct PerformedCommand {
    CommandType Command;
    std::optional<MTCommandContext> Context;
    bool Performed = false;  // false: refused or logged
    friend bool operator==(const PerformedCommand&, const PerformedCommand&) = default;
  };
  // Every command asked for, in order.
  std::vector<PerformedCommand> PerformedCommands() const;

private:
  void RegisterOwnHandlers();
  static ToolStarter ToolsControllerStarter();
  void Perform(CommandType command, std::optional<MTCommandContext> context);
  bool IsEnabled(const MTCommandRow& row, const MTCommandConditions& conditions) const;
  MTCommandConditions Conditions() const;
  void RaiseShortcutsChanged();
  // The ranked matches of a term; for the empty term the commands performed last, as Recent.
  std::vector<MTCommandSearchResult> Search(const std::string& term) const;
  std::vector<MTCommandSearchResult> RecentResults() const;
  // A row's texts as the search compares them, folded; made again when the texts or shortcuts change.
  struct SearchTexts {
    std::u16string Name;
    std::vector<std::pair<std::string, std::u16string>> Aliases;  // as shown, folded
    std::u16string Shortcut;
  };
  const std::vector<SearchTexts>& SearchTextsOfRows() const;
  MTCommandSearchResult ResultOfRow(const MTCommandRow& row, const MTCommandConditions& conditions) const;

  std::shared_ptr<const MTCommandTable> _table;
  std::string _searchTerm;
  std::map<CommandType, CommandHandler> _handlers;
  std::map<std::string, std::function<bool()>> _toggleSources;
  ToolStarter _toolStarter;
  std::function<MTCommandConditions()> _conditions;

  mutable std::mutex _mutex;
  std::vector<PerformedCommand> _performed;
  mutable std::vector<SearchTexts> _searchTexts;
  mutable std::optional<std::uint64_t> _searchTextsGeneration;  // none: to be made
};

}  // namespace ModelCore
