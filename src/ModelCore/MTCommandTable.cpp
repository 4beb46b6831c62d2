/*
 * Turns the JSON text of the command catalogue into checked rows and answers lookups over them.
 * Loading a file hands its text to the table's parse, which reads the rows one by one through the
 * helpers in the unnamed namespace, then checks each against the rows before it and finally looks
 * for commands left without a row. The helpers throw plain runtime errors; the callers add the row
 * and then the file name on the way out. One failure rejects the whole table, so the lookups can
 * count on unique commands, shortcuts, selection tools and views.
 */
#include "ModelCore/MTCommandTable.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ModelCore/Assets.h"

namespace ModelCore {

using Korvane::Platform::AppModel::HasModifier;
using Korvane::Platform::AppModel::KeyModifiers;
using Korvane::Platform::AppModel::VirtualKey;
using Korvane::Platform::AppModel::VirtualKeyName;

namespace {

using Json = nlohmann::json;

// Exact, case-sensitive match against the enum's member list; none when no member has that name,
// which lets each caller word its own error.
template <typename E>
std::optional<E> MemberNamed(std::string_view name) {
  for (const auto& member : Korvane::EnumInfo<E>::Members)
    if (member.name == name) return member.value;
  return std::nullopt;
}

// The reverse of MemberNamed, used for error messages; a value outside the member list gives an
// empty view instead of failing.
template <typename E>
std::string_view NameOf(E value) {
  for (const auto& member : Korvane::EnumInfo<E>::Members)
    if (member.value == value) return member.name;
  return {};
}

// Relies on the codes A to Z and Number0 to Number9 each being one unbroken range. KeyNamed and
// Text both ask this, so that reading and writing a shortcut agree on which keys are spelled as a
// single character.
bool IsLetterOrDigit(VirtualKey key) {
  const auto code = static_cast<int>(key);
  return (code >= static_cast<int>(VirtualKey::A) && code <= static_cast<int>(VirtualKey::Z)) ||
         (code >= static_cast<int>(VirtualKey::Number0) && code <= static_cast<int>(VirtualKey::Number9));
}

// Lists the general codes as well as the left and right ones, Menu being Alt. MTShortcut::Parse
// uses it to refuse a shortcut whose main key is itself a modifier.
bool IsModifierKey(VirtualKey key) {
  switch (key) {
    case VirtualKey::Shift:
    case VirtualKey::Control:
    case VirtualKey::Menu:
    case VirtualKey::LeftShift:
    case VirtualKey::RightShift:
    case VirtualKey::LeftControl:
    case VirtualKey::RightControl:
    case VirtualKey::LeftMenu:
    case VirtualKey::RightMenu:
      return true;
    default:
      return false;
  }
}

// Finds the key for the last part of a shortcut text. A single character must be a letter, in
// either case, or a digit; longer names must equal VirtualKeyName exactly.
std::optional<VirtualKey> KeyNamed(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The codes of letters and digits equal their ASCII characters, so the cast is the whole
    // lookup: 'k' becomes 'K', 75, the code of the K key. Any other single character names no key.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<VirtualKey>(c);
    return std::nullopt;
  }
  for (int code = 1; code < 256; ++code) {
    const auto key = static_cast<VirtualKey>(code);
    // Letters and digits are skipped here, which leaves the single character as their one accepted
    // spelling.
    if (!IsLetterOrDigit(key) && VirtualKeyName(key) == name) return key;
  }
  return std::nullopt;
}

// The modes a tool begins in, by name and number ("Recent": the mode it ran in last); none
// listed: the tool has no modes.
template <typename E>
void AddModes(std::vector<std::pair<std::string, std::int32_t>>& modes, bool recent) {
  for (const auto& member : Korvane::EnumInfo<E>::Members)
    modes.emplace_back(std::string(member.name), static_cast<std::int32_t>(member.value));
  if (recent) modes.emplace_back("Recent", MTToolRequest::kRecentMode);
}

// ReadAction uses this list both to check a mode's name and to get its number. An empty list means
// that the tool takes no mode, so a new tool with modes needs a case here or its rows are refused.
// Pattern, ConstructionGeometry and Default do not accept "Recent".
std::vector<std::pair<std::string, std::int32_t>> ModesOf(MTToolKind tool) {
  std::vector<std::pair<std::string, std::int32_t>> modes;
  switch (tool) {
    case MTToolKind::FilletChamfer: AddModes<FilletChamferToolSubtype>(modes, true); break;
    case MTToolKind::Scale: AddModes<ScaleToolMode>(modes, true); break;
    case MTToolKind::Offset: AddModes<OffsetToolMode>(modes, true); break;
    case MTToolKind::Pattern: AddModes<PatternMode>(modes, false); break;
    case MTToolKind::Project: AddModes<ProjectToolResultType>(modes, true); break;
    case MTToolKind::Measure: AddModes<MeasureMode>(modes, true); break;
    case MTToolKind::ConstructionGeometry: AddModes<ConstructionGeometryToolType>(modes, false); break;
    case MTToolKind::Default: AddModes<SketchPen>(modes, false); break;  // the pen
    default: break;
  }
  return modes;
}

// The tools whose action may carry "onSketch"; for others ReadAction refuses the field, even when
// it is false.
bool HasSketchForm(MTToolKind tool) {
  return tool == MTToolKind::Pattern || tool == MTToolKind::Offset || tool == MTToolKind::Project ||
         tool == MTToolKind::Transform;
}

// Reads one row; throws a plain message, which the caller prefixes with the row.
class RowReader {
public:
  // Rejects unknown fields up front, so a misspelled optional field such as "alias" fails the
  // table instead of being silently ignored. A new field must be added to this set before ReadRow
  // can read it. The reader keeps a reference, so the JSON row must outlive it.
  explicit RowReader(const Json& row) : _row(row) {
    if (!row.is_object()) throw std::runtime_error("not an object");
    static const std::set<std::string> kFields = {"command", "number",  "label",  "aliases",       "icon",
                                                  "shortcut", "enabled", "disabledReason", "action", "selectionTool",
                                                  "offeredFor", "view"};
    for (const auto& [key, _] : row.items())
      if (!kFields.contains(key)) throw std::runtime_error(fmt::format("unknown field \"{}\"", key));
  }

  std::string RequiredString(const char* field) const {
    auto text = OptionalString(field);
    if (!text || text->empty()) throw std::runtime_error(fmt::format("\"{}\" must be a text that is not empty", field));
    return *text;
  }

  // A missing field and an explicit null both give none; a value of another type throws. An empty
  // text is returned as it is, and callers decide whether that is allowed.
  std::optional<std::string> OptionalString(const char* field) const {
    auto it = _row.find(field);
    if (it == _row.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw std::runtime_error(fmt::format("\"{}\" must be a text", field));
    return it->get<std::string>();
  }

  // The value need not come straight from the row: nested values and object keys are passed in
  // too, and `field` serves only to name the place in the error.
  template <typename E>
  E Enum(const Json& value, const char* field) const {
    if (!value.is_string()) throw std::runtime_error(fmt::format("\"{}\" must be a text", field));
    const auto name = value.get<std::string>();
    if (auto member = MemberNamed<E>(name)) return *member;
    throw std::runtime_error(fmt::format("\"{}\" names no {}: \"{}\"", field, Korvane::EnumInfo<E>::TypeName, name));
  }

  // Treats null as missing, like OptionalString. The pointer leads into the row's JSON and is
  // valid only as long as that is.
  const Json* Find(const char* field) const {
    auto it = _row.find(field);
    return it == _row.end() || it->is_null() ? nullptr : &*it;
  }

private:
  const Json& _row;
};

// Reads the icon in one pass over its fields, then checks what must be present. A "base" or
// "disabled" that is not a text falls through to the last branch, which is why that message covers
// both cases.
MTTintedIcon ReadIcon(const RowReader& reader, const Json& icon) {
  if (!icon.is_object()) throw std::runtime_error("\"icon\" must be an object");
  MTTintedIcon result;
  for (const auto& [key, value] : icon.items()) {
    if (key == "base" && value.is_string()) result.BaseAssetName = value.get<std::string>();
    else if (key == "disabled" && value.is_string()) result.DisabledAssetName = value.get<std::string>();
    else if (key == "style") result.Style = reader.Enum<IconStyle>(value, "icon.style");
    else if (key == "disabledStyle") result.DisabledIconStyle = reader.Enum<IconStyle>(value, "icon.disabledStyle");
    else throw std::runtime_error(fmt::format("\"icon.{}\" is not a field of an icon, or not a text", key));
  }
  if (result.BaseAssetName.empty()) throw std::runtime_error("\"icon.base\" must name the icon's asset");
  if (!result.Style) throw std::runtime_error("\"icon.style\" is missing");
  // This check needs both fields, so it waits until the loop has seen them all, whatever their
  // order in the object.
  if (result.DisabledIconStyle == IconStyle::Custom && result.DisabledAssetName.empty())
    throw std::runtime_error("\"icon.disabled\" must name the disabled asset of a custom disabled style");
  return result;
}

// Reads what a command does. The kind is settled first because it decides which other fields are
// allowed: the tool fields only for Tool, "setting" only for Toggle, and neither for None or
// Landed.
MTCommandAction ReadAction(const RowReader& reader, const Json& action) {
  if (!action.is_object()) throw std::runtime_error("\"action\" must be an object");
  MTCommandAction result;
  // Unlike RowReader::Find, this returns an explicit null as a present field, so "mode": null is
  // an error and not the same as leaving "mode" out.
  auto field = [&](const char* name) -> const Json* {
    auto it = action.find(name);
    return it == action.end() ? nullptr : &*it;
  };
  for (const auto& [key, _] : action.items())
    if (key != "kind" && key != "tool" && key != "modality" && key != "mode" && key != "onSketch" && key != "setting")
      throw std::runtime_error(fmt::format("unknown field \"action.{}\"", key));
  if (!field("kind")) throw std::runtime_error("\"action.kind\" is missing");
  result.Kind = reader.Enum<CommandActionKind>(*field("kind"), "action.kind");
  const bool tool = result.Kind == CommandActionKind::Tool, toggle = result.Kind == CommandActionKind::Toggle;
  if (!tool && (field("tool") || field("modality") || field("mode") || field("onSketch")))
    throw std::runtime_error("only a tool's action has \"tool\", \"modality\", \"mode\" and \"onSketch\"");
  if (!toggle && field("setting")) throw std::runtime_error("only a toggle's action has \"setting\"");
  if (tool) {
    if (!field("tool")) throw std::runtime_error("a tool's action must name its \"tool\"");
    const MTToolKind kind = reader.Enum<MTToolKind>(*field("tool"), "action.tool");
    result.Tool.Kind = kind;
    if (field("modality")) result.Tool.Modality = reader.Enum<ToolModality>(*field("modality"), "action.modality");
    std::string mode;
    if (const Json* given = field("mode")) {
      if (!given->is_string()) throw std::runtime_error("\"action.mode\" must be a text");
      mode = given->get<std::string>();
    }
    // The mode is checked against the chosen tool. Scale with "Recent" gets kRecentMode, Pattern
    // with "Recent" is refused, and a tool without modes refuses any name. A tool that has modes
    // must be given one, except Default, where no mode means no pen. An empty text counts as not
    // given.
    const auto modes = ModesOf(kind);
    auto it = std::find_if(modes.begin(), modes.end(), [&](const auto& m) { return m.first == mode; });
    if (!mode.empty() && it == modes.end())
      throw std::runtime_error(fmt::format("\"action.mode\" \"{}\" is not a mode of the tool {}", mode, NameOf(kind)));
    if (mode.empty() && !modes.empty() && kind != MTToolKind::Default)
      throw std::runtime_error(fmt::format("the tool {} must be given its \"action.mode\"", NameOf(kind)));
    // For the default tool the mode number is a SketchPen and goes to Pen, leaving Tool.Mode
    // alone. In both branches `it` is read only for a mode that is not empty, which the checks
    // above have shown to be in the list.
    if (kind == MTToolKind::Default) {
      if (!mode.empty()) result.Pen = static_cast<SketchPen>(it->second);
    } else if (!mode.empty()) {
      result.Tool.Mode = it->second;
    }
    if (const Json* onSketch = field("onSketch")) {
      if (!onSketch->is_boolean()) throw std::runtime_error("\"action.onSketch\" must be true or false");
      if (!HasSketchForm(kind)) throw std::runtime_error(fmt::format("the tool {} has no sketch form", NameOf(kind)));
      result.Tool.OnSketch = onSketch->get<bool>();
    }
  }
  if (toggle) {
    const Json* setting = field("setting");
    if (!setting || !setting->is_string() || setting->get<std::string>().empty())
      throw std::runtime_error("a toggle's action must name its \"setting\"");
    result.Setting = setting->get<std::string>();
  }
  return result;
}

// Builds one row from its own JSON alone; clashes with other rows are left to
// MTCommandTable::Parse. Every failure is a plain runtime error without the row's name.
MTCommandRow ReadRow(const Json& json) {
  RowReader reader(json);
  MTCommandRow row;
  const auto name = reader.RequiredString("command");
  const auto type = MemberNamed<CommandType>(name);
  if (!type) throw std::runtime_error(fmt::format("\"{}\" is not a command", name));
  row.Type = *type;
  const Json* number = reader.Find("number");
  // The name picks the command and the number must agree with it, so a renumbered enum member
  // shows up as an error here. A number written with a fraction, such as 12.0, is not an integer
  // and is refused too.
  if (!number || !number->is_number_integer() || number->get<std::int64_t>() != static_cast<std::int64_t>(*type))
    throw std::runtime_error(fmt::format("\"number\" must be the command's number, {}", static_cast<int>(*type)));
  row.LabelKey = reader.RequiredString("label");
  if (const Json* aliases = reader.Find("aliases")) {
    if (!aliases->is_array()) throw std::runtime_error("\"aliases\" must be a list of text keys");
    for (const auto& alias : *aliases) {
      if (!alias.is_string() || alias.get<std::string>().empty())
        throw std::runtime_error("\"aliases\" must be a list of text keys");
      row.AliasKeys.push_back(alias.get<std::string>());
    }
  }
  if (const Json* icon = reader.Find("icon")) row.Icon = ReadIcon(reader, *icon);
  if (auto shortcut = reader.OptionalString("shortcut")) {
    row.Shortcut = MTShortcut::Parse(*shortcut);
    if (!row.Shortcut) throw std::runtime_error(fmt::format("\"shortcut\" \"{}\" names no key", *shortcut));
    // Only the key is compared, so Enter or Escape is refused with modifiers as well.
    if (row.Shortcut->Key == VirtualKey::Enter || row.Shortcut->Key == VirtualKey::Escape)
      throw std::runtime_error("\"shortcut\" Enter and Escape are the tools' Done and Cancel");
  }
  const Json* enabled = reader.Find("enabled");
  if (!enabled) throw std::runtime_error("\"enabled\" is missing");
  row.Enabled = reader.Enum<CommandEnabledRule>(*enabled, "enabled");
  row.DisabledReasonKey = reader.OptionalString("disabledReason").value_or("");
  // Together with the next check this ties the reason to the rule: present for every rule but
  // Always, Blocked included, and absent for Always. An empty text counts as absent.
  if (row.Enabled != CommandEnabledRule::Always && row.DisabledReasonKey.empty())
    throw std::runtime_error("a command that is not always enabled must give its \"disabledReason\"");
  if (row.Enabled == CommandEnabledRule::Always && !row.DisabledReasonKey.empty())
    throw std::runtime_error("a command that is always enabled has no \"disabledReason\"");
  const Json* action = reader.Find("action");
  if (!action) throw std::runtime_error("\"action\" is missing");
  row.Action = ReadAction(reader, *action);
  if (const Json* tool = reader.Find("selectionTool"))
    row.SelectionTool = reader.Enum<SelectionBasedToolType>(*tool, "selectionTool");
  if (const Json* view = reader.Find("view")) row.View = reader.Enum<ViewOrientation>(*view, "view");
  if (const Json* offered = reader.Find("offeredFor")) {
    if (!row.SelectionTool) throw std::runtime_error("only a selection tool's row has \"offeredFor\"");
    if (!offered->is_object()) throw std::runtime_error("\"offeredFor\" must be an object of part kinds");
    // Object keys arrive as plain strings, so each is wrapped in a Json value to go through the
    // same Enum check as the set it maps to.
    for (const auto& [kind, set] : offered->items())
      row.OfferedFor[reader.Enum<SelectedPartKind>(Json(kind), "offeredFor")] =
          reader.Enum<SelectionToolSet>(set, "offeredFor");
  }
  return row;
}

// Names a row for an error message, counting from 1: index 11 gives "row 12". It must cope with
// rows that failed to read, so the command is added only when the row is an object and holds it as
// a text.
std::string RowName(std::size_t index, const Json& row) {
  auto it = row.is_object() ? row.find("command") : row.end();
  if (row.is_object() && it != row.end() && it->is_string())
    return fmt::format("row {} ({})", index + 1, it->get<std::string>());
  return fmt::format("row {}", index + 1);
}

}  // namespace

// Takes modifiers off the front until no separator is left; the rest is the key. "Ctrl+Shift+K"
// splits at 4, leaving "Shift+K", then at 5, leaving "K". Modifiers may come in any order but must
// be spelled exactly, while a letter key may be lower case.
std::optional<MTShortcut> MTShortcut::Parse(std::string_view text) {
  MTShortcut shortcut;
  while (true) {
    const auto plus = text.find('+', 1);  // "+" alone, or last, is no separator
    if (plus == std::string_view::npos || plus + 1 >= text.size()) break;
    const auto part = text.substr(0, plus);
    KeyModifiers modifier;
    if (part == "Ctrl") modifier = KeyModifiers::Control;
    else if (part == "Alt") modifier = KeyModifiers::Menu;
    else if (part == "Shift") modifier = KeyModifiers::Shift;
    else return std::nullopt;
    // Refuses "Ctrl+Ctrl+K", which combining the flags would otherwise quietly accept as Ctrl+K.
    if (HasModifier(shortcut.Modifiers, modifier)) return std::nullopt;
    shortcut.Modifiers = shortcut.Modifiers | modifier;
    text.remove_prefix(plus + 1);
  }
  auto key = KeyNamed(text);
  if (!key || IsModifierKey(*key)) return std::nullopt;
  shortcut.Key = *key;
  return shortcut;
}

// The fixed modifier order gives equal shortcuts equal texts: "Shift+Ctrl+k" parses and comes back
// as "Ctrl+Shift+K". The table's check for duplicate shortcuts depends on this.
std::string MTShortcut::Text() const {
  std::string text;
  if (HasModifier(Modifiers, KeyModifiers::Control)) text += "Ctrl+";
  if (HasModifier(Modifiers, KeyModifiers::Menu)) text += "Alt+";
  if (HasModifier(Modifiers, KeyModifiers::Shift)) text += "Shift+";
  if (IsLetterOrDigit(Key)) text += static_cast<char>(Key);
  else text += VirtualKeyName(Key);
  return text;
}

bool MTShortcut::IsSingleKey() const {
  return !HasModifier(Modifiers, KeyModifiers::Control) && !HasModifier(Modifiers, KeyModifiers::Menu);
}

// Reads and checks the whole table, keeping the rows in file order. Nothing is returned unless
// every row passes.
MTCommandTable MTCommandTable::Parse(std::string_view text) {
  // With exceptions off, malformed text yields a discarded value, which the next line turns into
  // this module's own error type.
  Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) throw MTCommandTableError("the command table is not JSON");
  if (!json.is_object() || !json.contains("commands") || !json["commands"].is_array())
    throw MTCommandTableError("the command table must be an object with a list \"commands\"");
  MTCommandTable table;
  // Each map holds the index of the first row that claimed a value, so the message for a duplicate
  // can point back to it.
  std::map<CommandType, std::size_t> rowOf;
  std::map<std::string, std::size_t> shortcutRow;
  std::map<SelectionBasedToolType, std::size_t> toolRow;
  std::map<ViewOrientation, std::size_t> viewRow;
  const auto& rows = json["commands"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Always throws, so the code after a call to it is not reached.
    const auto fail = [&](const std::string& message) { throw MTCommandTableError(RowName(i, rows[i]) + ": " + message); };
    MTCommandRow row;
    try {
      row = ReadRow(rows[i]);
    } catch (const std::runtime_error& error) {
      fail(error.what());
    }
    // emplace leaves an existing entry untouched, so on a duplicate `it` still leads to the
    // earlier row.
    if (auto [it, added] = rowOf.emplace(row.Type, i); !added) fail(fmt::format("the command has row {} already", it->second + 1));
    if (row.Shortcut)
      if (auto [it, added] = shortcutRow.emplace(row.Shortcut->Text(), i); !added)
        fail(fmt::format("the shortcut {} is row {}'s already", row.Shortcut->Text(), it->second + 1));
    if (row.SelectionTool)
      if (auto [it, added] = toolRow.emplace(*row.SelectionTool, i); !added)
        fail(fmt::format("the selection tool {} is row {}'s already", NameOf(*row.SelectionTool), it->second + 1));
    if (row.View)
      if (auto [it, added] = viewRow.emplace(*row.View, i); !added)
        fail(fmt::format("the view {} is row {}'s already", NameOf(*row.View), it->second + 1));
    table._rows.push_back(std::move(row));
  }
  // Duplicates are already ruled out, so finding every member here means exactly one row per
  // command. Adding a CommandType member therefore requires adding its row to the table.
  for (const auto& member : Korvane::EnumInfo<CommandType>::Members)
    if (!rowOf.contains(member.value)) throw MTCommandTableError(fmt::format("no row for {}", member.name));
  return table;
}

// Reads the file as raw bytes and parses it. Parse errors gain the file's name, as in
// "commands.json: row 12 (...): ...", while a file that cannot be opened is reported with its
// path.
MTCommandTable MTCommandTable::Load(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw MTCommandTableError(fmt::format("the command table {} cannot be read", file.string()));
  std::ostringstream text;
  text << stream.rdbuf();
  try {
    return Parse(text.str());
  } catch (const MTCommandTableError& error) {
    throw MTCommandTableError(fmt::format("{}: {}", file.filename().string(), error.what()));
  }
}

// Does not check that the file exists; a missing one comes up as an error in Load.
std::filesystem::path MTCommandTable::ShippedPath() {
  auto assets = AssetsFolder();
  return assets.empty() ? std::filesystem::path() : assets / "commands" / "commands.json";
}

// Searches the rows in order. The pointer leads into this table and must not outlive it. A table
// made by Parse has a row for every CommandType member; a default-constructed one has none and
// gives null.
const MTCommandRow* MTCommandTable::Find(CommandType type) const {
  auto it = std::find_if(_rows.begin(), _rows.end(), [type](const MTCommandRow& row) { return row.Type == type; });
  return it == _rows.end() ? nullptr : &*it;
}

// A row without a selection tool never equals `tool`, so it is passed over. Parse lets a tool
// appear in one row only, which makes the first match the only one.
std::optional<CommandType> MTCommandTable::CommandOfSelectionTool(SelectionBasedToolType tool) const {
  for (const auto& row : _rows)
    if (row.SelectionTool == tool) return row.Type;
  return std::nullopt;
}

// Works like CommandOfSelectionTool, with the same uniqueness from Parse; none when no row shows
// that view.
std::optional<CommandType> MTCommandTable::CommandOfView(ViewOrientation view) const {
  for (const auto& row : _rows)
    if (row.View == view) return row.Type;
  return std::nullopt;
}

}  // namespace ModelCore
