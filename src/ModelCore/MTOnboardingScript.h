#pragma once
// The in-editor tutorial's steps, as the packaged script (assets/Tutorials/onboarding-script.json)
// lists them: what each checks in the design, its texts (keys) and its video.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ModelCore {

struct MTOnboardingStep {
  // What the step waits for: the view turned, a closed rectangle in a sketch, that rectangle
  // extruded, the visualization tool begun (the last step).
  enum class Check { Orbit, Rectangle, Extrude, Visualization };
  Check check = Check::Orbit;
  // A navigation step, left out when the run skips them.
  bool navigation = false;
  // How far the view must turn (Orbit).
  double degrees = 20;
  std::string task;     // the task's text while the step is done
  std::string start;    // before it (Rectangle: until Sketch is tapped); empty: the task
  std::string done;     // once it is done; empty: none
  std::string failure;  // a wrong shape (Rectangle)
  std::string empty;    // the sketch ended with nothing drawn (Rectangle)
  std::string video;    // the step's video by name; empty: none
  friend bool operator==(const MTOnboardingStep&, const MTOnboardingStep&) = default;
};

struct MTOnboardingScript {
  std::vector<MTOnboardingStep> steps;

  // None for a text that is not such a script: not JSON, no steps, a step of an unknown check or
  // without its task, a field of the wrong kind, an angle outside (0, 180], an extrusion before
  // any rectangle, visualization anywhere but last. `why` gets the reason.
  static std::optional<MTOnboardingScript> Parse(const std::string& text, std::string* why = nullptr);
  // As Parse, of a file; a missing or oversized file is refused too.
  static std::optional<MTOnboardingScript> Load(const std::filesystem::path& file, std::string* why = nullptr);
  // The packaged script.
  static std::filesystem::path PackagedFile();

  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
};

}  // namespace ModelCore
