#pragma once

namespace ModelCore {

// The catalogue of commands and their shortcuts.
class IMTCommandStore {
public:
  virtual ~IMTCommandStore() = default;
  // Whether single keys (without modifiers) start commands.
  virtual void SetShouldSingleKeysTriggerHotkeys(bool enabled) = 0;
  virtual bool GetShouldSingleKeysTriggerHotkeys() const = 0;
};

}  // namespace ModelCore
