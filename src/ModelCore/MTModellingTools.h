#pragma once
// The stand-in's modelling tools: each kind runs a table of phases. A phase says what the user
// picks in it (and how many make it complete) and which value its label sets; the tool raises its
// kind's state record with the confirm actions on offer after every change, and hands what was
// picked and set to its operation when it is confirmed.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTSelection.h"

namespace ModelCore {

enum class MTToolValueUnit : std::int32_t { Millimeter = 0, Degree = 1, Count = 2, Factor = 3 };

// The value a phase's label shows and sets, with the least value the operation takes (a count
// needs at least 2; lengths, angles and factors more than 0).
struct MTToolValue {
  std::string_view Name;
  MTToolValueUnit Unit = MTToolValueUnit::Millimeter;
  double Default = 0;
  bool Accepts(double value) const;
};

struct MTToolPhase {
  // The kinds of the selection's parts the phase picks (the render panel's selection modes); none:
  // a phase that only adjusts.
  std::vector<MTBodyPartKind> Picks;
  std::int32_t MinPicks = 0;
  std::int32_t MaxPicks = 0;  // 0: no limit
  std::optional<MTToolValue> Value;
  std::int32_t Code = 0;  // the kind's own number of the phase, where its state reports one
};

// The options the confirm menus set on a tool.
struct MTToolOptions {
  bool KeepOriginals = false;
  SubtractKeepOriginalsStrategy SubtractStrategy = SubtractKeepOriginalsStrategy::KeepRemoved;
  bool ReverseOrientation = true;
  bool Copy = false;
  bool AutoAlign = true;
  // The unit direction a transform moves its bodies along; a drag of the manipulator sets it.
  std::array<double, 3> MoveDirection{1, 0, 0};
  // How an extrusion meets its body, as picked on its badge; none: it joins.
  std::optional<AnnotationBooleanOption> Combine = std::nullopt;
  // The fillet's options as picked on its badge. The stand-in rounds with a circular section
  // whatever they are.
  AnnotationFilletContinuityOption Continuity = AnnotationFilletContinuityOption::G1;
  AnnotationFilletCornerOption Corner = AnnotationFilletCornerOption::RollingBall;
  // The text a text tool places, as last typed.
  std::optional<MTAttributedText> Text = std::nullopt;
  friend bool operator==(const MTToolOptions&, const MTToolOptions&) = default;
};

// What a confirmed tool hands to its operation: its request (kind and mode as last set), the
// picks of each phase and the value of each phase that has one (NaN where none).
struct MTToolCommit {
  MTToolRequest Request;
  std::vector<std::vector<MTSelectedPart>> Picks;
  std::vector<double> Values;
  MTToolOptions Options;
  // The preview computed for this same commit, whose result a confirm may take (0: none).
  std::uint64_t Preview = 0;
};

// The same picks, values, options and request (a value of NaN equal to NaN).
bool SameCommit(const MTToolCommit& a, const MTToolCommit& b);

class MTToolRun;
class MTSketchEditor;

// What the tools controller does for its running tools (UI thread).
class IMTToolHost {
public:
  virtual ~IMTToolHost() = default;
  // Runs `raise` on the UI thread after the current call has returned.
  virtual void Announce(std::function<void()> raise) = 0;
  // The tool was confirmed: its operation runs, and the tool ends once the result is stored.
  virtual void Confirm(MTToolRun& tool) = 0;
  // The sketching the default tool draws with; none where nothing sketches.
  virtual std::shared_ptr<MTSketchEditor> Sketching() const { return nullptr; }
  // The tool asks for the view to frame what it works on.
  virtual void ZoomToParts(const std::vector<MTSelectedPart>& /*parts*/) {}
  // The tool clears the design's selection.
  virtual void ClearSelection() {}
  // The tool asks for what it would make to be shown as it stands, confirmable or not (a text
  // being typed).
  virtual void ShowPreview(MTToolRun& /*tool*/) {}
  // The extent of the bodies along X, Y and Z, in millimetres, answered on the UI thread; none when
  // they have no geometry.
  virtual void MeasureExtent(std::vector<std::string> /*bodies*/,
                             std::function<void(std::optional<std::array<double, 3>>)> answer) {
    answer(std::nullopt);
  }
};

// One running tool: its phase table and what was picked and set in each phase.
class MTToolRun : public std::enable_shared_from_this<MTToolRun> {
public:
  MTToolRun(MTToolRequest request, std::vector<MTToolPhase> phases, std::weak_ptr<IMTToolHost> host);
  virtual ~MTToolRun() = default;

  const MTToolRequest& Request() const { return _request; }
  const std::vector<MTToolPhase>& Phases() const { return _phases; }
  std::size_t Phase() const { return _phase; }
  const std::vector<MTSelectedPart>& PicksOf(std::size_t phase) const { return _picks.at(phase); }
  // The current phase's value (NaN when it has none).
  double Value() const;
  // Some phase has a value its label shows.
  bool HasValueLabel() const;
  const MTToolOptions& Options() const { return _options; }

  bool PhaseComplete() const;
  bool HasNextPhase() const { return _phase + 1 < _phases.size(); }
  // Every phase is complete, those still to come included, and the kind has what it needs.
  bool CanConfirm() const;
  // Confirmed: its operation runs (or has run); stored: the result is in the design.
  bool Confirmed() const { return _confirmed; }
  bool Stored() const { return _stored; }
  void SetStored() { _stored = true; }
  // Cancel always; Next when the current phase is complete and has a successor; Done when the tool
  // can be confirmed; SelectMode for a kind with modes or subtypes (fillet, offset, pattern...).
  ModalToolActionFlags Flags() const;
  // The render panel's selection modes for the current phase.
  const std::vector<MTBodyPartKind>& PickKinds() const { return _phases.at(_phase).Picks; }
  // How many picks a plain click keeps in the current phase: several only where it asks for several.
  std::size_t ClickKeeps() const { return static_cast<std::size_t>(std::max(_phases.at(_phase).MaxPicks, 1)); }

  // The current selection: the parts of the kinds the phase picks, up to its limit, become the
  // phase's picks, less those an earlier phase picked. A phase without picks keeps the selection out.
  void SetSelection(const std::vector<MTSelectedPart>& selection);
  // The label's value: the current phase's, or the next one's that has a value. Refused (false)
  // when there is none or the operation cannot take it.
  bool SetValue(double value);
  // Goes to the next phase when this one is complete; confirms in the last.
  void Advance();
  // Confirms when every phase is complete; otherwise nothing.
  void Conclude();
  // The host's finish: confirms once when it can, else leaves the tool as it is. False: not done.
  bool Finish();
  void SetMode(std::int32_t mode);
  MTToolOptions& ChangeOptions() { return _options; }
  // The operation failed: the tool stays in its phase, ready to be confirmed again.
  void ConfirmFailed();
  MTToolCommit Commit() const;

  // Raises the kind's state (through the host, after the current call).
  void Changed();

protected:
  virtual void RaiseState() = 0;
  // What a kind needs beyond its picks before it can be confirmed (a text, its outlines).
  virtual bool ReadyToConfirm() const { return true; }
  std::weak_ptr<IMTToolHost> _host;

private:
  void Start(std::vector<MTToolPhase> phases);
  void Confirm();

  MTToolRequest _request;
  std::vector<MTToolPhase> _phases;
  std::vector<std::vector<MTSelectedPart>> _picks;
  std::vector<double> _values;
  std::size_t _phase = 0;
  MTToolOptions _options;
  bool _confirmed = false;
  bool _stored = false;
};

// The phase table of a kind in a mode (a construction type's phases follow its type).
std::vector<MTToolPhase> PhasesOfTool(const MTToolRequest& request);
// What the model tree lets the user pick while a tool of that kind runs.
SelectableItemTypeFlags SelectableItemTypesOfTool(MTToolKind kind);

// Makes the running tool of a request and announces its begin to the delegate (through the host).
struct MTStartedTool {
  std::shared_ptr<MTToolRun> Run;
  std::function<void(IToolsHandlerDelegate&)> Announce;
};
MTStartedTool StartTool(const MTToolRequest& request, std::weak_ptr<IMTToolHost> host);

// The tools the current selection offers: the side tool runs beside the default tool at once.
SelectionBasedTools SelectionBasedToolsFor(const std::vector<MTSelectedPart>& selection);

}  // namespace ModelCore
