#pragma once

#include <array>
#include <cstdint>

#include "Core/EnumInfo.h"
#include "ModelCore/SpaceMouseNavigationMode.h"

namespace ModelCore {

// How the 3D view is navigated with mouse and trackpad.
enum class ViewNavigationPreset : std::int32_t {
  KorvaDefault = 0,
  KorvaClassic = 1,
  ThreeDSMax = 2,
  AutoCAD = 3,
  Blender = 4,
  Cinema4D = 5,
  Fusion360 = 6,
  LEGOStudio = 7,
  OnShape = 8,
  Rhino_MouseTrackpad = 9,
  Rhino_MagicMouse = 10,
  SketchUp = 11,
  SolidWorks = 12,
};

// The component's view-navigation settings.
class IMTViewNavigation {
public:
  virtual ~IMTViewNavigation() = default;
  virtual ViewNavigationPreset GetCurrentPreset() const = 0;
  // Applies and keeps the preset; a tracked change is logged.
  virtual void SetCurrentPreset(ViewNavigationPreset preset, bool shouldTrack) = 0;
  // The mouse wheel zooms the other way round; kept, off until set.
  virtual bool GetReverseZoomScrollDirection() const = 0;
  virtual void SetReverseZoomScrollDirection(bool reversed) = 0;
  // How the 3D mouse moves the view (the design, or the camera through it), and whether it keeps
  // the horizon level while it turns; kept, Object and off until set.
  virtual SpaceMouseNavigationMode GetSpaceMouseNavigationMode() const = 0;
  virtual void SetSpaceMouseNavigationMode(SpaceMouseNavigationMode mode) = 0;
  virtual bool GetSpaceMouseKeepHorizonLevel() const = 0;
  virtual void SetSpaceMouseKeepHorizonLevel(bool keep) = 0;
};

// Kept in the component's user defaults; KorvaDefault until set.
class MTViewNavigation : public IMTViewNavigation {
public:
  ViewNavigationPreset GetCurrentPreset() const override;
  void SetCurrentPreset(ViewNavigationPreset preset, bool shouldTrack) override;
  bool GetReverseZoomScrollDirection() const override;
  void SetReverseZoomScrollDirection(bool reversed) override;
  SpaceMouseNavigationMode GetSpaceMouseNavigationMode() const override;
  void SetSpaceMouseNavigationMode(SpaceMouseNavigationMode mode) override;
  bool GetSpaceMouseKeepHorizonLevel() const override;
  void SetSpaceMouseKeepHorizonLevel(bool keep) override;
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::ViewNavigationPreset> {
  using E = ModelCore::ViewNavigationPreset;
  static constexpr std::string_view TypeName = "ModelCore.ViewNavigationPreset";
  static constexpr std::array<EnumMember<E>, 13> Members{{
      {E::KorvaDefault, "KorvaDefault"},
      {E::KorvaClassic, "KorvaClassic"},
      {E::ThreeDSMax, "ThreeDSMax"},
      {E::AutoCAD, "AutoCAD"},
      {E::Blender, "Blender"},
      {E::Cinema4D, "Cinema4D"},
      {E::Fusion360, "Fusion360"},
      {E::LEGOStudio, "LEGOStudio"},
      {E::OnShape, "OnShape"},
      {E::Rhino_MouseTrackpad, "Rhino_MouseTrackpad"},
      {E::Rhino_MagicMouse, "Rhino_MagicMouse"},
      {E::SketchUp, "SketchUp"},
      {E::SolidWorks, "SolidWorks"},
  }};
  static constexpr E Last = E::SolidWorks;
};
