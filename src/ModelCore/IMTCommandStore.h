#pragma once

#include "ModelCore/CommandType.h"
#include "ModelCore/MTCommandContext.h"

namespace ModelCore {

// The catalogue of commands and their shortcuts.
class IMTCommandStore {
public:
  virtual ~IMTCommandStore() = default;
  // Whether single keys (without modifiers) start commands.
  virtual void SetShouldSingleKeysTriggerHotkeys(bool enabled) = 0;
  virtual bool GetShouldSingleKeysTriggerHotkeys() const = 0;

  // Performs the command as if the user chose it; narrow fakes perform nothing.
  virtual void PerformActionOfCommand(CommandType) {}
  virtual void PerformActionOfCommand(CommandType, const MTCommandContext&) {}
  virtual bool CanPerform(CommandType) const { return false; }
};

}  // namespace ModelCore
