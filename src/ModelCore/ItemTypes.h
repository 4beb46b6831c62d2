/*
 * Defines the bit mask of pickable item kinds and the plain enum of tree item kinds, each with a
 * name table for the enum reflection template. The mask's values combine through the two operators
 * below, while a tree item has exactly one kind, so the numbers of the two enums are not
 * interchangeable.
 */
#pragma once

#include <array>
#include <cstdint>

#include "Core/EnumInfo.h"

namespace ModelCore {

// What the user may pick in the model tree and the modelling view.
enum class SelectableItemTypeFlags : std::uint32_t {
  None = 0,
  SolidBodies = 1,
  MeshBodies = 2,
  // Both body kinds together: 1 | 2 = 3.
  Bodies = 3,
  SketchPlanes = 4,
  ConstructionGeometries = 8,
  Images = 16,
  // The five single bits below Constraints: 1 + 2 + 4 + 8 + 16 = 31.
  AllButConstraints = 31,
  Constraints = 32,
  // 31 | 32 = 63; a new bit must be added here too.
  All = 63,
};

// A scoped enum has no built-in bit operators, hence the casts through its underlying type.
constexpr SelectableItemTypeFlags operator|(SelectableItemTypeFlags a, SelectableItemTypeFlags b) {
  return static_cast<SelectableItemTypeFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr SelectableItemTypeFlags operator&(SelectableItemTypeFlags a, SelectableItemTypeFlags b) {
  return static_cast<SelectableItemTypeFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

// The kind of a model-tree item.
enum class MTItemType : std::int32_t { Folder = 0, Body = 1, SketchPlane = 2, ConstructionGeometry = 3, Image = 4 };

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::SelectableItemTypeFlags> {
  using E = ModelCore::SelectableItemTypeFlags;
  static constexpr std::string_view TypeName = "ModelCore.SelectableItemTypeFlags";
  static constexpr bool IsFlags = true;
  static constexpr std::array<EnumMember<E>, 10> Members{{
      {E::None, "None"},
      {E::SolidBodies, "SolidBodies"},
      {E::MeshBodies, "MeshBodies"},
      {E::Bodies, "Bodies"},
      {E::SketchPlanes, "SketchPlanes"},
      {E::ConstructionGeometries, "ConstructionGeometries"},
      {E::Images, "Images"},
      {E::AllButConstraints, "AllButConstraints"},
      {E::Constraints, "Constraints"},
      {E::All, "All"},
  }};
};

template <>
struct Korvane::EnumTable<ModelCore::MTItemType> {
  using E = ModelCore::MTItemType;
  static constexpr std::string_view TypeName = "ModelCore.MTItemType";
  static constexpr std::array<EnumMember<E>, 5> Members{{
      {E::Folder, "Folder"},
      {E::Body, "Body"},
      {E::SketchPlane, "SketchPlane"},
      {E::ConstructionGeometry, "ConstructionGeometry"},
      {E::Image, "Image"},
  }};
  static constexpr E Last = E::Image;
};
