// What the render panel draws for the running tool: its value label and option badges, Qt widgets
// over the view, beside the parts the tool works on.
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include <gp_Quaternion.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore.UI/RenderSurface.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/MTToolsController.h"

namespace ModelCore {
namespace {

using Korvane::Platform::AppModel::KeyEvent;
using Korvane::Platform::AppModel::KeyModifiers;
using Korvane::Platform::AppModel::VirtualKey;

constexpr int kMargin = 6;
constexpr int kLabelAbove = 14;  // from the anchor up to the row's bottom
constexpr int kBadgeSpacing = 6;
constexpr int kBadgeHeightGuess = 22;  // the row's height without a label

const char* const kLabelStyle =
    "QPushButton { background: rgba(32, 36, 42, 225); color: white; border: none; border-radius: 6px;"
    " padding: 4px 10px; font-weight: 600; }"
    "QPushButton:hover { background: rgba(20, 110, 220, 235); }";
const char* const kLabelTypingStyle =
    "QPushButton { background: white; color: rgb(20, 24, 30); border: 2px solid rgb(20, 110, 220);"
    " border-radius: 6px; padding: 2px 8px; font-weight: 600; }";
const char* const kBadgeStyle =
    "QPushButton { background: rgba(255, 255, 255, 230); color: rgb(40, 44, 50); border: 1px solid rgb(160, 166, 175);"
    " border-radius: 9px; padding: 2px 9px; font-size: 11px; }"
    "QPushButton:hover { border-color: rgb(20, 110, 220); }";
const char* const kBadgeOnStyle =
    "QPushButton { background: rgb(20, 110, 220); color: white; border: 1px solid rgb(20, 110, 220);"
    " border-radius: 9px; padding: 2px 9px; font-size: 11px; }";

// Relies on the digit codes being consecutive: Number7 is 7 past Number0 and gives '7'. Both comma
// and period give '.', so the typed text has one decimal sign whatever the keyboard.
std::optional<char> TypedCharOf(const KeyEvent& key) {
  const auto code = static_cast<int>(key.key);
  if (code >= static_cast<int>(VirtualKey::Number0) && code <= static_cast<int>(VirtualKey::Number9))
    return char('0' + code - static_cast<int>(VirtualKey::Number0));
  if (code >= static_cast<int>(VirtualKey::NumberPad0) && code <= static_cast<int>(VirtualKey::NumberPad9))
    return char('0' + code - static_cast<int>(VirtualKey::NumberPad0));
  switch (key.key) {
    case VirtualKey::Decimal:
    case VirtualKey::OemPeriod:
    case VirtualKey::OemComma: return '.';
    case VirtualKey::Subtract:
    case VirtualKey::OemMinus: return '-';
    default: return std::nullopt;
  }
}

NumpadValueType NumpadTypeOf(MTToolValueUnit unit) {
  switch (unit) {
    case MTToolValueUnit::Degree: return NumpadValueType::Angle;
    case MTToolValueUnit::Count: return NumpadValueType::Count;
    case MTToolValueUnit::Factor: return NumpadValueType::Scale;
    case MTToolValueUnit::Millimeter: break;
  }
  return NumpadValueType::Normal;
}

// The tools whose manipulator shows their move on the body itself.
bool MovesBodies(MTToolKind kind) {
  return kind == MTToolKind::Transform || kind == MTToolKind::Translate || kind == MTToolKind::Rotate;
}

}  // namespace

// Both arguments may be null, which clears the annotations. The old subscriptions go first, so
// that the former tools can't refresh the panel any more, and text typed for them is dropped.
void RenderPanel::SetTools(std::shared_ptr<MTToolsController> tools, std::shared_ptr<IMTModelEditor> editor) {
  _toolsSubscription.Reset();
  _zoomToPartsSubscription.Reset();
  _tools = std::move(tools);
  _toolsEditor = editor;
  _typedValue.reset();
  if (_tools) {
    _toolsSubscription = _tools->ToolsChanged.Subscribe([this] { RefreshToolAnnotations(); });
    _zoomToPartsSubscription = _tools->ZoomToPartsRequested.Subscribe([this](const std::vector<MTSelectedPart>& parts) {
      if (_surface) _surface->FitTo(parts);
    });
  }
  RefreshToolAnnotations();
}

std::shared_ptr<MTToolRun> RenderPanel::RunningTool() const {
  if (!_tools) return nullptr;
  // A side tool goes before the main one, and a main tool of the Default kind counts as none
  // running.
  if (auto side = _tools->SideTool()) return side;
  auto main = _tools->MainTool();
  return main && main->Request().Kind != MTToolKind::Default ? main : nullptr;
}

// Brings label, badges, manipulator and preview in line with the running tool. Tool changes,
// clicks and typed keys all end here, so it must cope with no tool, no editor and no surface.
// Widgets are kept and refilled rather than rebuilt.
void RenderPanel::RefreshToolAnnotations() {
  const std::shared_ptr<MTToolRun> run = RunningTool();
  const auto editor = _toolsEditor.lock();
  const Unit unit = editor ? editor->GetWorkspaceUnit() : Unit::Millimeter;
  _shownLabel = run && !run->Confirmed() ? LabelOfTool(*run, unit) : std::nullopt;
  // A value set elsewhere meanwhile (the application's numpad, a drag) ends the typing.
  if (!_shownLabel || _shownLabel->Value != _typedOverValue) _typedValue.reset();

  if (_shownLabel && !_toolLabel) {
    _toolLabel = new QPushButton(this);
    _toolLabel->setObjectName("ToolValueLabel");
    // The keyboard stays with the view: typed keys reach the label through the panel.
    _toolLabel->setFocusPolicy(Qt::NoFocus);
    _toolLabel->setCursor(Qt::IBeamCursor);
    connect(_toolLabel, &QPushButton::clicked, this, [this] { OnToolLabelClicked(); });
  }
  if (_toolLabel) {
    if (_shownLabel) {
      // The bar stands for a text cursor: "12" typed so far shows as "12|".
      const QString text = _typedValue ? QString::fromStdString(*_typedValue) + QStringLiteral("|")
                                       : QString::fromStdString(_shownLabel->Text);
      _toolLabel->setText(text);
      _toolLabel->setStyleSheet(_typedValue ? kLabelTypingStyle : kLabelStyle);
      // PlaceToolAnnotations centres the label by its width, so it must have its new size before
      // that runs.
      _toolLabel->adjustSize();
    }
    _toolLabel->setVisible(_shownLabel.has_value());
    if (_shownLabel) _toolLabel->raise();
  }

  const std::vector<MTToolBadge> badges = run && !run->Confirmed() ? BadgesOfTool(*run) : std::vector<MTToolBadge>{};
  // Surplus buttons go from the end, so the rest keep the index their click handlers captured.
  while (_toolBadges.size() > badges.size()) {
    delete _toolBadges.back().first;
    _toolBadges.pop_back();
  }
  for (std::size_t i = 0; i < badges.size(); ++i) {
    if (i == _toolBadges.size()) {
      auto* button = new QPushButton(this);
      button->setObjectName("ToolBadge");
      button->setFocusPolicy(Qt::NoFocus);
      button->setCursor(Qt::PointingHandCursor);
      // Captures the slot, not the kind, because a later refresh can give the same button another
      // badge.
      connect(button, &QPushButton::clicked, this, [this, i] {
        if (i < _toolBadges.size()) OnToolBadgeClicked(_toolBadges[i].second);
      });
      _toolBadges.emplace_back(button, badges[i].Kind);
    }
    auto& [button, kind] = _toolBadges[i];
    kind = badges[i].Kind;
    button->setText(QString::fromStdString(badges[i].Text));
    // Must come before setChecked, which Qt ignores on a button that isn't checkable. A click also
    // toggles the button by itself; the next refresh sets it back to the badge's own state.
    button->setCheckable(true);
    button->setChecked(badges[i].On);
    button->setStyleSheet(badges[i].On ? kBadgeOnStyle : kBadgeStyle);
    button->adjustSize();
    button->show();
    button->raise();
  }
  // Last of the widget steps, since it reads the final sizes and may hide again what was shown
  // above.
  PlaceToolAnnotations();
  UpdateManipulator();
  UpdatePreview();
}

void RenderPanel::UpdatePreview() {
  if (!_surface) return;
  // Kept while a confirmed result is stored, so that the original does not show in between; the
  // manipulator shows a move on the body itself.
  const std::shared_ptr<MTToolRun> run = RunningTool();
  const MTToolPreviewShapes* shown = _tools && run && !MovesBodies(run->Request().Kind) ? _tools->ShownPreviewShapes() : nullptr;
  const std::uint64_t number = shown ? shown->Number : 0;
  // The number tells one preview from the next, with 0 for none, so refreshes that change nothing
  // else don't send the same shapes to the surface again.
  if (number == _previewNumber) return;
  _previewNumber = number;
  if (shown) _surface->SetPreview(shown->Shapes, shown->Hidden);
  else _surface->SetPreview({}, {});
}

void RenderPanel::UpdateManipulator() {
  if (!_surface) return;
  const std::shared_ptr<MTToolRun> run = RunningTool();
  // Unlike the preview, the manipulator goes as soon as the run is confirmed.
  const bool moves = run && !run->Confirmed() && MovesBodies(run->Request().Kind);
  std::optional<std::string> body;
  // With several parts picked, the manipulator sits on the body of the first one.
  if (moves && _selection && !_selection->IsEmpty()) body = _selection->Parts().front().BodyId;
  _surface->SetManipulatedBody(body);
}

void RenderPanel::OnManipulatorDragged(const gp_Trsf& moved) {
  // The drag sets the value the tool's label shows: a length by how far the body went, an angle
  // by how far it turned.
  if (!_shownLabel) return;
  const auto editor = _toolsEditor.lock();
  if (!editor) return;
  if (_shownLabel->Unit == MTToolValueUnit::Millimeter) {
    const gp_XYZ by = moved.TranslationPart();
    // A drag with no length is not sent on, so the value stays as it was.
    if (by.Modulus() > 0) editor->UpdateSelectedMove(by.X(), by.Y(), by.Z());
  } else if (_shownLabel->Unit == MTToolValueUnit::Degree) {
    gp_Vec axis;
    double angle = 0;
    moved.GetRotation().GetVectorAndAngle(axis, angle);
    // The axis is dropped and the angle goes on in degrees: a quarter turn, pi / 2, becomes 90.
    const double degrees = angle * 180.0 / std::numbers::pi;
    if (degrees > 0) editor->UpdateSelectedAnnotation(degrees);
  }
}

// Places label and badges from the current selection, view and widget sizes. It changes no text,
// so it can run alone, as on a resize, and it tells the tools whether the value is in sight.
void RenderPanel::PlaceToolAnnotations() {
  const bool hasLabel = _toolLabel && _shownLabel;
  if (!hasLabel) {
    // No value to lose sight of.
    if (_tools) _tools->SetAnnotationOnScreen(true);
    if (_toolBadges.empty()) return;
  }
  // Beside the first picked part the view shows; without one, low in the middle of the view.
  std::optional<QPointF> anchor;
  if (_surface && _selection)
    for (const MTSelectedPart& part : _selection->Parts())
      if ((anchor = _surface->AnchorOf(part))) break;
  // Having no anchor counts as on screen, since the annotations then get a place inside the view.
  const bool onScreen = !anchor || rect().contains(anchor->toPoint());
  // Out of sight, the part's label and badges go with it rather than crowd an edge of the view
  // (the application offers to zoom back to the part).
  const bool labelShown = hasLabel && onScreen;
  if (_toolLabel) _toolLabel->setVisible(labelShown);
  for (const auto& [button, kind] : _toolBadges) button->setVisible(onScreen);
  // The fallback in a view of 800 by 600 is (400, 530).
  const QPointF at = anchor.value_or(QPointF(width() / 2.0, height() - 70.0));
  const auto clampInto = [this](QWidget* widget, QPoint topLeft) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // doesn't allow. In a panel 300 wide, a label of 80 goes no further right than 214; in one 50
    // wide the bound would be -36, so it becomes 6.
    topLeft.setX(std::clamp(topLeft.x(), kMargin, std::max(kMargin, width() - widget->width() - kMargin)));
    topLeft.setY(std::clamp(topLeft.y(), kMargin, std::max(kMargin, height() - widget->height() - kMargin)));
    widget->move(topLeft);
  };
  // One row above the part, the label over it and the badges to its right, so that the part itself
  // stays in sight.
  const int rowBottom = int(at.y()) - kLabelAbove;
  int x = int(at.x());
  if (labelShown) {
    clampInto(_toolLabel, QPoint(int(at.x() - _toolLabel->width() / 2.0), rowBottom - _toolLabel->height()));
    // QRect::right() is the last pixel inside, hence the 1: a label 40 wide at x = 80 ends at 119,
    // and the first badge starts at 126.
    x = _toolLabel->geometry().right() + 1 + kBadgeSpacing;
  }
  // Taken from the label after it was moved, so the badges follow it when an edge pushed it.
  // Without a label, an anchor at y = 200 gives a row bottom of 186 and a middle of 175.
  const int rowMiddle = labelShown ? _toolLabel->geometry().center().y() : rowBottom - kBadgeHeightGuess / 2;
  for (const auto& [button, kind] : _toolBadges) {
    clampInto(button, QPoint(x, rowMiddle - button->height() / 2));
    // Measured from where the button really landed, not from where it was asked to go.
    x = button->geometry().right() + 1 + kBadgeSpacing;
  }

  // The tools hear when the value's place leaves the view or comes back into it.
  if (hasLabel && _tools) _tools->SetAnnotationOnScreen(onScreen);
}

// Starts typing over the shown value, or starts it afresh if it was under way. For a fillet it
// also raises the editor's event, with the label's centre in panel coordinates.
void RenderPanel::OnToolLabelClicked() {
  if (!_shownLabel) return;
  // Set but empty means that typing has begun with no character yet; not set means no typing.
  _typedValue = std::string();
  // A copy, because the refresh below assigns _shownLabel anew.
  const MTToolLabel label = *_shownLabel;
  // Must be set before the refresh, which would otherwise see a differing value and end the typing
  // at once.
  _typedOverValue = label.Value;
  RefreshToolAnnotations();
  const auto editor = _toolsEditor.lock();
  const std::shared_ptr<MTToolRun> run = RunningTool();
  // The application names the fillet's radius; the other values are typed in the panel only.
  if (!editor || !run || run->Request().Kind != MTToolKind::FilletChamfer) return;
  // Read after the refresh, which has resized and moved the label.
  const QPoint centre = _toolLabel->geometry().center();
  editor->DimensionAnnotationValueTapped.Raise(DimensionAnnotationName::FilletRadius, label.Value,
                                               NumpadTypeOf(label.Unit), DimensionAnnotationSign::Unsigned, centre.x(),
                                               centre.y(), editor->GetWorkspaceUnit(), ImperialFormatType::Decimal,
                                               DegreeFormatType::Decimal);
}

void RenderPanel::OnToolBadgeClicked(MTToolBadgeKind kind) {
  const std::shared_ptr<MTToolRun> run = RunningTool();
  if (!run) return;
  // These two have more than on and off to choose from, so they open a chooser; the other kinds
  // switch at once.
  if (kind == MTToolBadgeKind::Combine || kind == MTToolBadgeKind::FilletOptions) {
    OfferToolOptions(kind, run);
    return;
  }
  const bool on = SwitchToolBadge(*run, kind);
  if (kind == MTToolBadgeKind::Copy)
    if (const auto editor = _toolsEditor.lock()) editor->CopyBadgeTapped.Raise(on);
  RefreshToolAnnotations();
}

void RenderPanel::OfferToolOptions(MTToolBadgeKind kind, const std::shared_ptr<MTToolRun>& run) {
  const auto editor = _toolsEditor.lock();
  const auto badge = std::find_if(_toolBadges.begin(), _toolBadges.end(), [kind](const auto& b) { return b.second == kind; });
  // The chooser is placed at the badge, so without one of this kind nothing is offered.
  if (!editor || badge == _toolBadges.end()) return;
  const QPoint centre = badge->first->geometry().center();
  // The chooser answers later, on this thread; by then the tool or the panel may be gone.
  const std::weak_ptr<MTToolRun> weak = run;
  const QPointer<RenderPanel> panel(this);
  // Called even when the tool has ended, so that the annotations match whatever runs by then.
  const auto refresh = [panel] {
    if (panel) panel->RefreshToolAnnotations();
  };
  if (kind == MTToolBadgeKind::Combine) {
    editor->BooleanOptionAnnotationTapped.Raise(centre.x(), centre.y(), CombineOfTool(*run),
                                                [weak, refresh](AnnotationBooleanOption picked) {
                                                  if (const auto tool = weak.lock()) SetToolCombine(*tool, picked);
                                                  refresh();
                                                });
  } else {
    const MTToolOptions& options = run->Options();
    editor->FilletOptionAnnotationTapped.Raise(
        centre.x(), centre.y(), options.Continuity, options.Corner,
        [weak, refresh](AnnotationFilletContinuityOption continuity, AnnotationFilletCornerOption corner) {
          if (const auto tool = weak.lock()) SetToolFilletOptions(*tool, continuity, corner);
          refresh();
        });
  }
}

// Returns whether the key was taken. That happens just while a value is being typed; keys refused
// here are left to the caller.
bool RenderPanel::TypeIntoToolLabel(const KeyEvent& key) {
  if (!_typedValue || !_shownLabel) return false;
  // Shift is let through because some layouts need it for these characters. With Ctrl held, a
  // digit or Enter is refused, while Escape and Back work with any modifier.
  const bool plain = key.modifiers == KeyModifiers::None || key.modifiers == KeyModifiers::Shift;
  // Releases of the keys that typing uses are claimed too, but change nothing.
  if (!key.isPressed) return TypedCharOf(key).has_value() || key.key == VirtualKey::Back ||
                             key.key == VirtualKey::Enter || key.key == VirtualKey::Escape;
  if (key.key == VirtualKey::Escape) {
    _typedValue.reset();
  } else if (key.key == VirtualKey::Enter && plain) {
    const auto editor = _toolsEditor.lock();
    // Parsed before the reset below, which destroys the text. No editor means millimetres.
    const auto value = ParseToolValue(*_typedValue, _shownLabel->Unit, editor ? editor->GetWorkspaceUnit() : Unit::Millimeter);
    // Typing ends before the editor hears the value, so a refresh this sets off shows the tool's
    // own text.
    _typedValue.reset();
    // A value the tool refuses leaves the label as it was.
    if (value && editor) editor->UpdateSelectedAnnotation(*value);
  } else if (key.key == VirtualKey::Back) {
    // On empty text there is nothing to remove, yet the key is taken and typing goes on.
    if (!_typedValue->empty()) _typedValue->pop_back();
  } else if (const auto typed = TypedCharOf(key); typed && plain) {
    // The form isn't checked here: something like "1-2" can be typed, and ParseToolValue judges it
    // on Enter.
    _typedValue->push_back(*typed);
  } else {
    return false;
  }
  RefreshToolAnnotations();
  return true;
}

void RenderPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The limits and the fallback place depend on the panel's size, so a resize can move the
  // annotations even though no tool has changed.
  PlaceToolAnnotations();
}

#if KORVANE_INTERNAL_BUILD
bool RenderPanel::HasManipulatorForTesting() const { return _surface && _surface->HasManipulator(); }

std::size_t RenderPanel::PreviewShapeCountForTesting() const { return _surface ? _surface->PreviewShapeCount() : 0; }

QPushButton* RenderPanel::ToolLabelForTesting() const {
  // isVisibleTo asks whether the label would show if the panel did, so this also works on a panel
  // that was never shown.
  return _toolLabel && _toolLabel->isVisibleTo(this) ? _toolLabel : nullptr;
}

std::vector<QPushButton*> RenderPanel::ToolBadgesForTesting() const {
  std::vector<QPushButton*> badges;
  // In slot order, including badges hidden because their part is out of sight.
  for (const auto& [button, kind] : _toolBadges) badges.push_back(button);
  return badges;
}
#endif

}  // namespace ModelCore
