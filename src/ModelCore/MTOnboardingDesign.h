#pragma once
// What the tutorial's script reads of the open design and does to it, over the editor
// controller's sketching, tools, camera and undo. UI thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Core/Event.h"

namespace ModelCore {

// The active sketch as a step that asks for a closed rectangle judges it: nothing drawn, lines
// that close nothing yet, a closed rectangle (four lines at right angles), or anything else (a
// circle, an arc, a spline, another closed shape).
enum class MTSketchShape { Nothing, Unfinished, Rectangle, Other };

class IMTOnboardingDesign {
public:
  virtual ~IMTOnboardingDesign() = default;

  // Where the view looks from, as a unit vector from the camera's centre to its eye; none before
  // a view showed the design.
  virtual std::optional<std::array<double, 3>> ViewDirection() const = 0;
  // The view goes back to its default camera.
  virtual void ResetView() = 0;
  // The view turns `degrees` round the design's vertical through its centre.
  virtual void TurnView(double degrees) = 0;

  virtual MTSketchShape ActiveSketchShape() const = 0;
  // The active sketch's index in the design; none while no plane is chosen.
  virtual std::optional<std::int32_t> ActiveSketch() const = 0;
  // Draws a rectangle in the active sketch, on top of the design when no plane is chosen yet.
  virtual void DrawRectangle() = 0;
  // Ends the sketch being drawn, if any.
  virtual void StopSketching() = 0;

  // The extrude tool begins, waiting for a face, the view looking straight at the sketch's plane
  // (there a tap picks its region rather than the face it lies on); a picked region of `sketch`
  // is extruded at once.
  virtual void BeginExtrude(std::int32_t sketch) = 0;
  // Extrudes the regions of `sketch` itself, the running tool dismissed first.
  virtual void Extrude(std::int32_t sketch) = 0;
  // Ends the running modelling tool, if any, without a result.
  virtual void DismissTool() = 0;
  // The visualization tool begins.
  virtual void BeginVisualization() = 0;

  // Marks the design's history as it stands once the changes asked for so far are made;
  // UndoToMark takes back every step made after it.
  virtual void MarkUndo() = 0;
  virtual void UndoToMark() = 0;

  // The camera moved.
  Korvane::Event<> ViewChanged;
  // A body made of a region of this sketch joined the design (an extrusion), and its tool ended.
  Korvane::Event<std::int32_t> SketchExtruded;
  // The visualization tool began.
  Korvane::Event<> VisualizationBegan;
};

class MTEditorController;
class MTSketch;

// How a closed-rectangle step judges a sketch (its regular curves only).
MTSketchShape ShapeOfSketch(const MTSketch& sketch);

// The stand-in's: over the editor controller that owns it (held weakly).
class MTOnboardingDesign : public IMTOnboardingDesign, public std::enable_shared_from_this<MTOnboardingDesign> {
public:
  static std::shared_ptr<MTOnboardingDesign> Create(const std::shared_ptr<MTEditorController>& controller);

  std::optional<std::array<double, 3>> ViewDirection() const override;
  void ResetView() override;
  void TurnView(double degrees) override;
  MTSketchShape ActiveSketchShape() const override;
  std::optional<std::int32_t> ActiveSketch() const override;
  void DrawRectangle() override;
  void StopSketching() override;
  void BeginExtrude(std::int32_t sketch) override;
  void Extrude(std::int32_t sketch) override;
  void DismissTool() override;
  void BeginVisualization() override;
  void MarkUndo() override;
  void UndoToMark() override;

  // The rectangle a skipped step draws: 60 x 40 mm about the sketch's origin.
  static constexpr double kRectangleHalfWidth = 30, kRectangleHalfHeight = 20;
  // How far a skipped extrusion goes, in millimetres.
  static constexpr double kExtrusion = 20;

private:
  explicit MTOnboardingDesign(std::weak_ptr<MTEditorController> controller) : _controller(std::move(controller)) {}
  void Subscribe();
  void OnSelectionChanged();
  void OnToolsChanged();

  std::weak_ptr<MTEditorController> _controller;
  std::shared_ptr<std::atomic<int>> _undoMark;
  // The sketch whose region a pick extrudes while the extrude tool the script began runs.
  std::optional<std::int32_t> _extruding;
  // An extrusion stored whose tool has not ended yet.
  std::optional<std::int32_t> _extruded;
  bool _visualizing = false;
  // The plane of each sketch drawn meanwhile: origin, normal and x direction.
  std::map<std::int32_t, std::array<double, 9>> _planes;
  bool _rectangleWanted = false;
  std::vector<Korvane::Subscription> _subscriptions;
};

}  // namespace ModelCore
