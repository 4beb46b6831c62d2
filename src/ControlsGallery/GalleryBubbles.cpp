/*
 * Builds a window that shows info bubbles in two ways. In the upper part each sample has its own
 * view model on its own ManualDispatcher, and the local add function posts to it, wraps it in an
 * InfoBubble and places that in one of three columns. Below them a single view model on the
 * current dispatcher feeds a NonModalPanel, and a row of buttons posts to it. Everything is wired
 * in the constructor; afterwards only the button handlers act, and they all go through _stage.
 * Each sample and the stage are also recorded in _entries, so a caller can find a widget by name.
 */
#include "ControlsGallery/GalleryBubbles.h"

#include <functional>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"
#include "ModelCore/Localization.h"

namespace Korvane::ControlsGallery {

using namespace Korvane::Overlay::InfoBubble;
using ModelCore::AreaSelectionFilter;
using ModelCore::AreaSelectionInputDevice;
using ModelCore::AreaSelectionLogic;
using ModelCore::Localization;

namespace {

QLabel* Caption(const QString& text) {
  auto* label = new QLabel(text);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

// Posts two records in a row to one queue. The constructor fills the stage with it and the first
// button repeats it, so both give the same pair.
void PostInstructionAndIsolation(InfoBubbleViewModel& queue) {
  queue.AddBubble(std::make_shared<InstructionBubbleData>("Extrude", "Pick a face or a sketch region, then drag the arrow."));
  queue.AddIsolation("Isolated: 1 body");
}

}  // namespace

GalleryBubbles::GalleryBubbles(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Korvane info bubbles");
  setAutoFillBackground(true);
  resize(1540, 900);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 8, 16, 12);
  outer->addWidget(Caption("Every bubble"));
  auto* columns = new QHBoxLayout;
  columns->setSpacing(24);
  outer->addLayout(columns);
  QVBoxLayout* column[3];
  // The loop variable is a reference to the pointer, so the assignment fills the array itself; add
  // and the stretch loop below index or walk the same three layouts.
  for (auto*& c : column) {
    c = new QVBoxLayout;
    c->setSpacing(10);
    columns->addLayout(c, 1);
  }

  // A sample queue holds its bubble still: it runs on a clock nobody advances.
  auto add = [&](const QString& name, int at, const std::function<void(InfoBubbleViewModel&)>& post) {
    // One queue per sample keeps the bubbles independent: a post to one can't queue behind or
    // replace another.
    auto queue = std::make_shared<InfoBubbleViewModel>(std::make_shared<ManualDispatcher>());
    // The post runs here, before add returns, and isn't stored. That is why the area selection
    // lambdas may capture the local filters by reference.
    post(*queue);
    auto* view = new InfoBubble;
    view->SetViewModel(queue);
    column[at]->addWidget(view, 0, Qt::AlignTop | Qt::AlignHCenter);
    _entries.push_back({name, view, true});
    // The move comes last because the view has to be given the queue first; after this line the
    // local pointer is empty.
    _samples.push_back(std::move(queue));
  };
  const std::vector<AreaSelectionFilter> filters{AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies,
                                                 AreaSelectionFilter::Faces, AreaSelectionFilter::Edges};
  add("FeedbackBubble", 0, [](auto& q) { q.AddFeedback("View saved"); });
  add("ErrorBubble", 0, [](auto& q) { q.AddErrorMessage("The fillet could not be made: the radius is larger than the face."); });
  add("AlertBubble", 0, [](auto& q) { q.AddAlert("The tutorial step could not be checked. Try again."); });
  add("OnboardingBubble", 0, [](auto& q) { q.AddOnboardingTask("Select the top face of the box."); });
  add("SyncBubble", 0, [](auto& q) {
    q.AddOrReplaceSync(Localization::LocalizedString("Overlay.Sync.Conflict.message.Win"),
                       Localization::LocalizedString("Overlay.Sync.Conflict.button.Win"), nullptr);
  });
  add("StaleDrawingBubble", 1, [](auto& q) { q.AddStaleDrawing("This drawing is out of date.", "Update", nullptr); });
  add("SectionViewAndZebraBubbles", 1, [](auto& q) {
    q.AddSectionView();
    q.AddZebra(true, nullptr);
  });
  add("InstructionAndIsolationBubbles", 1, [](auto& q) {
    q.AddBubble(std::make_shared<InstructionBubbleData>("Fillet", "Pick the edges to round, then drag the arrow or type a radius."));
    q.AddIsolation("Isolated: 2 bodies");
  });
  add("ZoomToSelectionBadge", 0, [](auto& q) { q.AddZoomToSelection(); });
  add("NormalToSketchBadge", 1, [](auto& q) { q.AddNormalToSketch(); });
  add("AreaSelectionMouseBubble", 2, [&](auto& q) {
    q.AddAreaSelection("area", AreaSelectionFilter::Bodies, filters, AreaSelectionInputDevice::Mouse, AreaSelectionLogic::Undecided);
  });
  add("AreaSelectionPenBubble", 2, [&](auto& q) {
    q.AddAreaSelection("area", AreaSelectionFilter::Bodies, filters, AreaSelectionInputDevice::Pen, AreaSelectionLogic::Undecided);
  });

  // The stretch must follow every add: it takes the spare height below the bubbles, and a bubble
  // added later would land beneath it.
  for (auto* c : column) c->addStretch(1);

  // The stage: the real queue over a floating-panel layer, as the editor shows it.
  outer->addWidget(Caption("The queue on the real clock"));
  auto* buttons = new QHBoxLayout;
  outer->addLayout(buttons);
  auto* stage = new QWidget;
  stage->setMinimumHeight(130);
  auto* stageLayout = new QVBoxLayout(stage);
  stageLayout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new Layout::NonModalPanel(stage);
  stageLayout->addWidget(panel);
  // Only the stage has a stretch factor in the outer layout, so it takes the height left over, and
  // never less than its 130 pixel minimum.
  outer->addWidget(stage, 1);
  // Set before the panel content and the buttons, since both use it.
  _stage = std::make_shared<InfoBubbleViewModel>(Dispatcher::Current());
  panel->NonModals().Append(InfoBubbleGenerator().CreateContent(_stage));
  auto button = [&](const QString& text, std::function<void()> clicked) {
    auto* b = new QPushButton(text);
    // Passing this as the context object ends the connection with the gallery, so a handler that
    // captured this can't run after it is gone.
    connect(b, &QPushButton::clicked, this, std::move(clicked));
    buttons->addWidget(b);
  };
  button("Instruction and isolation", [this] { PostInstructionAndIsolation(*_stage); });
  button("Feedback", [this] { _stage->AddFeedback("View saved"); });
  button("Short error", [this] { _stage->AddErrorMessage("Nothing to undo."); });
  button("Long error", [this] {
    _stage->AddErrorMessage("The shell could not be made: a face is thinner than the wall. Try a thinner wall or remove the face.");
  });
  // Reaches the stage's queue alone; the samples above have queues of their own.
  button("Clear", [this] { _stage->RemoveAll(); });
  buttons->addStretch(1);
  PostInstructionAndIsolation(*_stage);
  _entries.push_back({"InfoBubbleStage", stage, true});
}

GalleryBubbles::~GalleryBubbles() = default;

}  // namespace Korvane::ControlsGallery
