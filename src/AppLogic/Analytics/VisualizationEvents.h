/*
 * Describes the visualization events in the same three layers as the tool events: a schema struct,
 * an EventType alias and an entry in the event list. The three schemas use no Optional fields, and
 * each choice is an enum whose names follow the order of its enumerators.
 */
#pragma once

#include <string_view>

#include "AppLogic/Analytics/EventSchema.h"

// Events of visualization mode: the material filter, the value sliders of the materials,
// environment and camera tabs, and the visualization get-started modal.

namespace Korvane::Analytics {
namespace Schema {

// Utility comes after Wood in both lists, so the order is not alphabetical; sorting only one of
// them would shift the pairing.
struct VisualizationMaterialsFiltered {
  enum class MaterialType { All, Fabric, Glass, Leather, Metallic, Plastic, Stone, Wood, Utility };
  static constexpr EventSchema kSchema{"visualization_materials_filtered",
      Enum<MaterialType>("material_type",
          {"all", "fabric", "glass", "leather", "metallic", "plastic", "stone", "wood", "utility"})};
};
// One event serves all nine sliders. "value" is a bare Double with no unit, so it can only be read
// together with "instance_name".
struct VisualizationSliderValueChanged {
  enum class InputDevice { SliderThumb, Textfield, Numpad };
  // Nine enumerators pair by position with nine names, for example CameraFov, the seventh, with
  // "camera_fov". Add a slider at the same place in both lists.
  enum class InstanceName {
    MaterialScale, MaterialRotationX, MaterialRotationY, MaterialRotationZ, EnvironmentLightRotation,
    EnvironmentLightIntensity, CameraFov, CameraAperture, CameraBlurIntensity };
  static constexpr EventSchema kSchema{"visualization_slider_value_changed",
      Enum<InputDevice>("input_device", {"slider_thumb", "textfield", "numpad"}),
      Enum<InstanceName>("instance_name", {"material_scale", "material_rotation_x", "material_rotation_y",
          "material_rotation_z", "environment_light_rotation", "environment_light_intensity", "camera_fov",
          "camera_aperture", "camera_blur_intensity"}),
      Double("value")};
};
struct VisualizationGetStartedModalActed {
  enum class Action { Import, Sample, Cancel };
  static constexpr EventSchema kSchema{"visualization_get_started_modal_acted",
      Enum<Action>("action", {"import", "sample", "cancel"})};
};

}  // namespace Schema

using VisualizationMaterialsFiltered = EventType<Schema::VisualizationMaterialsFiltered>;
using VisualizationSliderValueChanged = EventType<Schema::VisualizationSliderValueChanged>;
using VisualizationGetStartedModalActed = EventType<Schema::VisualizationGetStartedModalActed>;

using VisualizationEventTypes =
    EventList<VisualizationMaterialsFiltered, VisualizationSliderValueChanged, VisualizationGetStartedModalActed>;

// Declared for the telemetry's sake; nothing in the application raises these.
inline constexpr std::string_view kDeclaredVisualizationEventNames[] = {
    "ar_previewed", "material_orientation_computed", "visualization_closed",
    "visualization_dof_focus_point_modified", "visualization_environment_changed",
    "visualization_ground_plane_changed", "visualization_material_changed", "visualization_opened"};

}  // namespace Korvane::Analytics
