/*
 * Turns the tutorial's JSON text into a list of steps, all or nothing: the first fault found drops
 * the steps already read and gives one reason. Load checks the file's size, reads it whole and
 * hands the text to Parse. Parse takes the entries in order, because some rules depend on the
 * steps accepted before. Unknown field names are ignored.
 */
#include "ModelCore/MTOnboardingScript.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "ModelCore/Assets.h"

namespace ModelCore {

namespace {

using json = nlohmann::json;
using Check = MTOnboardingStep::Check;

// The match is exact and case-sensitive: "Orbit" gives none, which Parse refuses.
std::optional<Check> CheckNamed(const std::string& name) {
  if (name == "orbit") return Check::Orbit;
  if (name == "rectangle") return Check::Rectangle;
  if (name == "extrude") return Check::Extrude;
  if (name == "visualization") return Check::Visualization;
  return std::nullopt;
}

// Lets a caller refuse in a single return. `why` may be null, and is written only on a refusal.
std::optional<MTOnboardingScript> Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return std::nullopt;
}

// A text field: absent is empty, anything but a string refused.
bool ReadText(const json& step, const char* name, std::string& into) {
  const auto found = step.find(name);
  if (found == step.end()) return true;
  if (!found->is_string()) return false;
  into = found->get<std::string>();
  return true;
}

}  // namespace

std::optional<MTOnboardingScript> MTOnboardingScript::Parse(const std::string& text, std::string* why) {
  // With exceptions off, malformed text comes back as a discarded value, which the next line
  // tests.
  const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) return Refuse(why, "not a JSON object");
  const auto steps = document.find("steps");
  if (steps == document.end() || !steps->is_array() || steps->empty()) return Refuse(why, "no steps");
  MTOnboardingScript script;
  // Stays true once a rectangle step was accepted, so other steps may stand between it and its
  // extrusion.
  bool rectangle = false;
  for (const json& entry : *steps) {
    // Counts from 1 by the steps accepted so far: with two accepted, the third entry's reasons
    // begin "step 3: ".
    const std::string at = "step " + std::to_string(script.steps.size() + 1) + ": ";
    if (!entry.is_object()) return Refuse(why, at + "not an object");
    const auto check = entry.find("check");
    // A missing check, one that is not a string and an unknown name all end as none. The type is
    // tested first because get would throw on another kind.
    const auto kind = check != entry.end() && check->is_string() ? CheckNamed(check->get<std::string>()) : std::nullopt;
    if (!kind) return Refuse(why, at + "no known check");
    // Looks only at the step before, which is enough to keep visualization last; a second
    // visualization step is refused too. A script without one passes.
    if (!script.steps.empty() && script.steps.back().check == Check::Visualization)
      return Refuse(why, at + "after the visualization step");
    MTOnboardingStep step;
    step.check = *kind;
    for (const auto& [name, field] : {std::pair{"task", &step.task}, std::pair{"start", &step.start},
                                      std::pair{"done", &step.done}, std::pair{"failure", &step.failure},
                                      std::pair{"empty", &step.empty}, std::pair{"video", &step.video}})
      if (!ReadText(entry, name, *field)) return Refuse(why, at + name + " is not a text");
    // Catches an absent task as well as an empty one, since ReadText leaves the field empty for
    // both.
    if (step.task.empty()) return Refuse(why, at + "no task");
    // A video's name is a folder of the tutorial's videos.
    if (step.video.find_first_of("/\\") != std::string::npos || step.video == "." || step.video == "..")
      return Refuse(why, at + "a video name that is no folder name");
    if (const auto navigation = entry.find("navigation"); navigation != entry.end()) {
      if (!navigation->is_boolean()) return Refuse(why, at + "navigation is not true or false");
      step.navigation = navigation->get<bool>();
    }
    // Without this field the step keeps its default of 20. When given, it is checked whatever the
    // step's check is: 180 passes, 0 does not.
    if (const auto degrees = entry.find("degrees"); degrees != entry.end()) {
      if (!degrees->is_number()) return Refuse(why, at + "degrees is not a number");
      step.degrees = degrees->get<double>();
      if (!std::isfinite(step.degrees) || step.degrees <= 0 || step.degrees > 180)
        return Refuse(why, at + "degrees outside (0, 180]");
    }
    if (step.check == Check::Rectangle) rectangle = true;
    // Orbit, rectangle, orbit, extrude passes; extrude, rectangle is refused at step 1.
    if (step.check == Check::Extrude && !rectangle) return Refuse(why, at + "an extrusion before any rectangle");
    script.steps.push_back(std::move(step));
  }
  return script;
}

std::optional<MTOnboardingScript> MTOnboardingScript::Load(const std::filesystem::path& file, std::string* why) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return Refuse(why, "cannot read " + file.string());
  // Tested before the file is opened, so an oversized one is not read into memory. Exactly 65536
  // bytes still passes.
  if (size > kMaxFileBytes) return Refuse(why, file.string() + " is too large");
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return Refuse(why, "cannot read " + file.string());
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  return Parse(text, why);
}

std::filesystem::path MTOnboardingScript::PackagedFile() {
  return ResolveApplicationUri("ms-appx:///Assets/Tutorials/onboarding-script.json");
}

}  // namespace ModelCore
