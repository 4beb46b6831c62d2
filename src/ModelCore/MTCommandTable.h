#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Core/EnumInfo.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTTintedIcon.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/SketchPen.h"
#include "ModelCore/ViewOrientation.h"
#include "Platform/AppModel/VirtualKey.h"

namespace ModelCore {

// A key with the modifiers held, as a command's shortcut. Its text is "Ctrl+Alt+Shift+K" with the
// modifiers held, in that order; letters and digits are themselves, other keys their names ("F2",
// "Delete", "Space").
struct MTShortcut {
  Korvane::Platform::AppModel::VirtualKey Key = Korvane::Platform::AppModel::VirtualKey::None;
  Korvane::Platform::AppModel::KeyModifiers Modifiers = Korvane::Platform::AppModel::KeyModifiers::None;

  // None for a text that names no key, a modifier alone, or a modifier twice.
  static std::optional<MTShortcut> Parse(std::string_view text);
  std::string Text() const;
  // Without Control or Menu (Alt): a key typed on its own, Shift or not.
  bool IsSingleKey() const;
  friend bool operator==(const MTShortcut&, const MTShortcut&) = default;
};

// When a command can be performed.
enum class CommandEnabledRule : std::int32_t {
  Always = 0,
  Design = 1,     // a design is open in the model editor
  Selection = 2,  // something is selected
  Undo = 3,       // there is a step to undo
  Redo = 4,       // there is a step to redo
  Sketch = 5,     // while sketching
  Drawing = 6,    // in the drawings editor
  Blocked = 7,    // never offered: the command is not available in this component
};

// What performing a command does.
enum class CommandActionKind : std::int32_t {
  None = 0,    // nothing yet: logged
  Landed = 1,  // the store performs it itself
  Tool = 2,    // begins a tool
  Toggle = 3,  // flips a setting
};

// The kinds of part a selection holds, for the tools it offers.
enum class SelectedPartKind : std::int32_t { Body = 0, Face = 1, Edge = 2, Vertex = 3 };

// The three tool sets of a selection.
enum class SelectionToolSet : std::int32_t { PrimaryMainTools = 0, PrimarySideTools = 1, SecondaryMainTools = 2 };

struct MTCommandAction {
  CommandActionKind Kind = CommandActionKind::None;
  // Tool: the tool it begins; of the default kind, with the pen (none: selecting).
  MTToolRequest Tool;
  std::optional<SketchPen> Pen;
  // Toggle: the setting's name.
  std::string Setting;
  friend bool operator==(const MTCommandAction&, const MTCommandAction&) = default;
};

// One command of the catalogue.
struct MTCommandRow {
  CommandType Type{};
  std::string LabelKey;
  std::vector<std::string> AliasKeys;
  std::optional<MTTintedIcon> Icon;
  std::optional<MTShortcut> Shortcut;  // before the user's own
  CommandEnabledRule Enabled = CommandEnabledRule::Always;
  std::string DisabledReasonKey;  // why it cannot be performed now; empty for Always
  MTCommandAction Action;
  // The selection-based tool this command stands for, and the tool set it goes to for a
  // selection holding parts of a kind.
  std::optional<SelectionBasedToolType> SelectionTool;
  std::map<SelectedPartKind, SelectionToolSet> OfferedFor;
  // The view orientation this command shows the design from.
  std::optional<ViewOrientation> View;
};

// A command table that does not hold: the message names the row ("row 12 (CommandType_ToolShell):
// ...") or the command without one.
class MTCommandTableError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The catalogue of commands: a JSON object {"commands": [row, ...]} with exactly one row per
// CommandType member. Checked whole when read: every field's type and names, numbers matching
// names, no command, shortcut, selection tool or view twice, Return and Escape left to the tools.
class MTCommandTable {
public:
  static MTCommandTable Parse(std::string_view json);
  static MTCommandTable Load(const std::filesystem::path& file);
  // assets/commands/commands.json of the packaged assets; empty without an assets folder.
  static std::filesystem::path ShippedPath();

  const std::vector<MTCommandRow>& Rows() const { return _rows; }
  const MTCommandRow* Find(CommandType type) const;
  std::optional<CommandType> CommandOfSelectionTool(SelectionBasedToolType tool) const;
  std::optional<CommandType> CommandOfView(ViewOrientation view) const;

private:
  std::vector<MTCommandRow> _rows;
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::CommandEnabledRule> {
  using E = ModelCore::CommandEnabledRule;
  static constexpr std::string_view TypeName = "ModelCore.CommandEnabledRule";
  static constexpr std::array<EnumMember<E>, 8> Members{{
      {E::Always, "Always"},
      {E::Design, "Design"},
      {E::Selection, "Selection"},
      {E::Undo, "Undo"},
      {E::Redo, "Redo"},
      {E::Sketch, "Sketch"},
      {E::Drawing, "Drawing"},
      {E::Blocked, "Blocked"},
  }};
  static constexpr E Last = E::Blocked;
};

template <>
struct Korvane::EnumTable<ModelCore::CommandActionKind> {
  using E = ModelCore::CommandActionKind;
  static constexpr std::string_view TypeName = "ModelCore.CommandActionKind";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::None, "None"},
      {E::Landed, "Landed"},
      {E::Tool, "Tool"},
      {E::Toggle, "Toggle"},
  }};
  static constexpr E Last = E::Toggle;
};

template <>
struct Korvane::EnumTable<ModelCore::SelectedPartKind> {
  using E = ModelCore::SelectedPartKind;
  static constexpr std::string_view TypeName = "ModelCore.SelectedPartKind";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::Body, "Body"},
      {E::Face, "Face"},
      {E::Edge, "Edge"},
      {E::Vertex, "Vertex"},
  }};
  static constexpr E Last = E::Vertex;
};

template <>
struct Korvane::EnumTable<ModelCore::SelectionToolSet> {
  using E = ModelCore::SelectionToolSet;
  static constexpr std::string_view TypeName = "ModelCore.SelectionToolSet";
  static constexpr std::array<EnumMember<E>, 3> Members{{
      {E::PrimaryMainTools, "PrimaryMainTools"},
      {E::PrimarySideTools, "PrimarySideTools"},
      {E::SecondaryMainTools, "SecondaryMainTools"},
  }};
  static constexpr E Last = E::SecondaryMainTools;
};
