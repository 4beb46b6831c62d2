/*
 * Keeps two lists, the keys held now and the keys shown, so that the caption can outlast the
 * releases. Key downs feed both, key ups touch only the held list, and an empty held list at the
 * next key down marks a new combination.
 */
#include "AppLogic/Input/KeyPressHistory.h"

#include <algorithm>

namespace Korvane::Input {

namespace {
bool Contains(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}
}  // namespace

bool KeyPressHistory::OnKeyDown(const std::string& keyName) {
  if (keyName.empty() || Contains(_held, keyName)) return false;
  if (_held.empty()) _shown.clear();
  _held.push_back(keyName);
  // A key released and pressed again while another stays down is held again but already shown:
  // Ctrl, A, A up, A leaves "Ctrl + A" and answers false.
  if (Contains(_shown, keyName)) return false;
  _shown.push_back(keyName);
  return true;
}

void KeyPressHistory::OnKeyUp(const std::string& keyName) { std::erase(_held, keyName); }

void KeyPressHistory::Clear() {
  _shown.clear();
  _held.clear();
}

std::string KeyPressHistory::Caption() const {
  std::string caption;
  for (const auto& key : _shown) {
    if (!caption.empty()) caption += " + ";
    caption += key;
  }
  return caption;
}

}  // namespace Korvane::Input
