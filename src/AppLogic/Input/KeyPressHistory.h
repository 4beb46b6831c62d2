#pragma once

#include <string>
#include <vector>

namespace Korvane::Input {

// The keys the tutorial key display shows: the keys of the current combination in the order they
// went down. Released keys stay shown until a key goes down with none held, which starts the next
// combination, so a short tap stays readable.
class KeyPressHistory {
public:
  // Answers whether the caption changed. An auto-repeat of a held key changes nothing.
  bool OnKeyDown(const std::string& keyName);
  void OnKeyUp(const std::string& keyName);
  void Clear();

  // The keys joined with " + " ("Ctrl + Shift + A"); empty when nothing was pressed.
  std::string Caption() const;
  bool IsAnyKeyHeld() const { return !_held.empty(); }

private:
  std::vector<std::string> _shown;
  std::vector<std::string> _held;
};

}  // namespace Korvane::Input
