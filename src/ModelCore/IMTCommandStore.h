#pragma once

#include <optional>
#include <string>

#include "Core/Event.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/MTCommandContext.h"
#include "ModelCore/MTCommandSearchResult.h"
#include "ModelCore/MTTintedIcon.h"

namespace ModelCore {

// The catalogue of commands and their shortcuts, on the UI thread. Answers through a callback
// come later, through the UI dispatcher. Narrow fakes may leave what they do not need: those
// perform nothing and answer nothing.
class IMTCommandStore {
public:
  virtual ~IMTCommandStore() = default;

  // Performs the command as if the user chose it; nothing is awaited. A tool it begins comes to
  // the tools handler, a setting it changes through the component's events.
  virtual void PerformActionOfCommand(CommandType) {}
  virtual void PerformActionOfCommand(CommandType, const MTCommandContext&) {}

  // The command search: the term (the empty one too), then the ranked results for the last term.
  virtual void UpdateResultsForSearchTerm(const std::string&) {}
  virtual void GetResults(CommandStoreResultsQueriedDelegate) {}

  virtual bool CanPerform(CommandType) const { return false; }
  virtual void CanPerform(CommandType, CommandStoreCanPerformDelegate) {}
  // True when the command is not offered at all now.
  virtual bool IsCommandBlocked(CommandType) const { return false; }

  // Whether single keys (without modifiers) start commands; else they open the command search.
  virtual void SetShouldSingleKeysTriggerHotkeys(bool enabled) = 0;
  virtual bool GetShouldSingleKeysTriggerHotkeys() const = 0;
  virtual bool GetHasSeenHotkeysAvailableFromCommandSearch() const { return false; }
  virtual void SetHasSeenHotkeysAvailableFromCommandSearch(bool) {}

  // The enumeration's name of the command, for analytics.
  virtual std::string GetEnumNameOfCommandType(CommandType) const { return {}; }
  // The shortcut to show ("Ctrl+Z", "E"); empty when there is none.
  virtual std::string GetShortcutForCommand(CommandType) const { return {}; }
  // The command's name in the current language.
  virtual std::string GetNameOfCommandType(CommandType) const { return {}; }
  virtual std::optional<MTTintedIcon> GetIconOfCommandType(CommandType) const { return std::nullopt; }

  // The keyboard shortcuts changed.
  Korvane::Event<> ShortcutsChanged;
};

}  // namespace ModelCore
