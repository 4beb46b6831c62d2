/*
 * Interfaces that steer three import tools, for drawings, STL meshes and pictures, and the tables
 * that give their phases and buttons names. Control goes in through the virtual methods; progress
 * comes back through each tool's StateChanged event. The drawing and image tools send the buttons
 * to offer along with the phase, while the STL tool sends its phase alone. The EnumTable
 * specializations sit after the namespace because they need the complete enums, and must be seen
 * before anything uses those tables.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"
#include "Core/Event.h"
#include "ModelCore/Units.h"

namespace ModelCore {

// The buttons a tool's confirm menu offers (flags).
enum class ModalToolActionFlags : std::int32_t {
  None = 0,
  Done = 1,
  Next = 2,
  Preferences = 4,
  SelectMode = 8,
  Switch = 16,
  Cancel = 32,
  Delete = 64,
};
// A scoped enum has no bitwise operators of its own, so the values are combined as integers: Done
// | Cancel is 1 | 32 = 33, a value without an enumerator of its own.
constexpr ModalToolActionFlags operator|(ModalToolActionFlags a, ModalToolActionFlags b) {
  return static_cast<ModalToolActionFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
// The result is again a flags value and does not convert to bool, so a test compares it with None:
// 33 & Cancel gives Cancel (32), 33 & Next gives None.
constexpr ModalToolActionFlags operator&(ModalToolActionFlags a, ModalToolActionFlags b) {
  return static_cast<ModalToolActionFlags>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

enum class DrawingImportToolPhase : std::int32_t {
  Started = 0,
  UnitSelection = 1,
  Importing = 2,
  Imported = 3,
  ImportFailed = 4,
};

struct DrawingImportToolState {
  DrawingImportToolPhase phase = DrawingImportToolPhase::Started;
};

// Numbered apart from DrawingImportToolPhase: Importing is 1 here but 2 there, so a number from
// one must not be cast to the other.
enum class STLImportToolPhase : std::int32_t {
  UnitSelection = 0,
  Importing = 1,
  Imported = 2,
  ImportFailed = 3,
};

enum class ImageToolControllerPhase : std::int32_t {
  PresentInstructionsAndSlider = 0,
  Dismiss = 1,
};

// The drawing import tool: asks for the file's unit, then imports the drawing as a sketch.
class IMTDrawingImportToolController {
public:
  virtual ~IMTDrawingImportToolController() = default;
  virtual void SetUnit(Unit unit) = 0;
  virtual void Import() = 0;
  Korvane::Event<DrawingImportToolState, ModalToolActionFlags> StateChanged;
};

// The STL import tool: waits in UnitSelection for SetUnit and AdvanceTool, then reads the mesh.
class IMTSTLImportToolController {
public:
  virtual ~IMTSTLImportToolController() = default;
  virtual void SetUnit(Unit unit) = 0;
  virtual void AdvanceTool() = 0;
  Korvane::Event<STLImportToolPhase> StateChanged;
};

// The image tool: places the picture on a plane; its opacity follows the slider.
class IMTImageToolController {
public:
  virtual ~IMTImageToolController() = default;
  virtual void SetImageAlpha(double alpha) = 0;
  virtual void SetFinalImageAlpha(double alpha) = 0;
  Korvane::Event<ImageToolControllerPhase, ModalToolActionFlags> StateChanged;
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::DrawingImportToolPhase> {
  using E = ModelCore::DrawingImportToolPhase;
  static constexpr std::string_view TypeName = "ModelCore.DrawingImportToolPhase";
  // The size is written by hand; a row added without raising it does not compile.
  static constexpr std::array<EnumMember<E>, 5> Members{{
      {E::Started, "Started"},
      {E::UnitSelection, "UnitSelection"},
      {E::Importing, "Importing"},
      {E::Imported, "Imported"},
      {E::ImportFailed, "ImportFailed"},
  }};
  // The phases run from 0 without gaps and this is the highest, 4; a phase appended after it must
  // take its place here.
  static constexpr E Last = E::ImportFailed;
};

template <>
struct Korvane::EnumTable<ModelCore::STLImportToolPhase> {
  using E = ModelCore::STLImportToolPhase;
  static constexpr std::string_view TypeName = "ModelCore.STLImportToolPhase";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::UnitSelection, "UnitSelection"},
      {E::Importing, "Importing"},
      {E::Imported, "Imported"},
      {E::ImportFailed, "ImportFailed"},
  }};
  static constexpr E Last = E::ImportFailed;
};

template <>
struct Korvane::EnumTable<ModelCore::ImageToolControllerPhase> {
  using E = ModelCore::ImageToolControllerPhase;
  static constexpr std::string_view TypeName = "ModelCore.ImageToolControllerPhase";
  static constexpr std::array<EnumMember<E>, 2> Members{{
      {E::PresentInstructionsAndSlider, "PresentInstructionsAndSlider"},
      {E::Dismiss, "Dismiss"},
  }};
  static constexpr E Last = E::Dismiss;
};

template <>
struct Korvane::EnumTable<ModelCore::ModalToolActionFlags> {
  using E = ModelCore::ModalToolActionFlags;
  // The text differs from the C++ name: it has no "Flags" at the end.
  static constexpr std::string_view TypeName = "ModelCore.ModalToolAction";
  static constexpr bool IsFlags = true;
  // One row for each single bit, 1 to 64. None has no row, since zero sets no bit.
  static constexpr std::array<EnumMember<E>, 7> Members{{
      {E::Done, "Done"},
      {E::Next, "Next"},
      {E::Preferences, "Preferences"},
      {E::SelectMode, "SelectMode"},
      {E::Switch, "Switch"},
      {E::Cancel, "Cancel"},
      {E::Delete, "Delete"},
  }};
};
