/*
 * Lays out a window of sample controls with fixed values and opens the gallery's dialogs by name.
 * The constructor stacks a title bar, a three-column grid and the widget from MoreControls. Each
 * control it creates for show passes through Add, which records it in _entries and returns the
 * same pointer, so one expression can register a control, caption it and place it. OpenDialog
 * works apart from those entries and searches GalleryDialogs instead.
 */
#include "ControlsGallery/ControlsGallery.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ControlsGallery/AssemblySamples.h"
#include "ControlsGallery/GalleryDialogs.h"
#include "Platform.UI/ProgressRing.h"
#include "Platform.UI/Slider.h"
#include "UI.Controls/BackButton.h"
#include "UI.Controls/ImportExport/ImportAssemblyComponentSelector.h"
#include "UI.Controls/KorvaButton.h"
#include "UI.Controls/KorvaColorPicker.h"
#include "UI.Controls/KorvaNumberTextBox.h"
#include "UI.Controls/KorvaSlider.h"
#include "UI.Controls/LoadingOverlayControl.h"
#include "UI.Controls/TitleBarControl.h"
#include "UI.Controls/TreeView/KorvaTreeView.h"

namespace Korvane::ControlsGallery {

using namespace Korvane::UI::Controls;

namespace {

// Puts a caption above a control in a box without margins. The box starts without a parent: the
// layout it is added to gives it one, and the control becomes a child of the box, so Qt deletes
// them all with the window.
QWidget* Captioned(const QString& caption, QWidget* control) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* label = new QLabel(caption);
  // A palette role instead of a fixed colour lets the caption follow the palette in use.
  label->setForegroundRole(QPalette::PlaceholderText);
  layout->addWidget(label);
  layout->addWidget(control);
  return box;
}

}  // namespace

// Stores the bare pointer and takes no ownership; the widget still needs a parent from a layout.
// Names are not checked for duplicates, so each call has to bring its own.
QWidget* ControlsGallery::Add(const QString& name, QWidget* widget, bool labelled) {
  _entries.push_back({name, widget, labelled});
  return widget;
}

ControlsGallery::ControlsGallery(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Korvane controls");
  setAutoFillBackground(true);
  resize(1560, 960);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  auto* titleBar = new TitleBarControl;
  titleBar->SetIsBackButtonEnabled(true);
  titleBar->SetIsBackButtonVisible(true);
  outer->addWidget(Add("TitleBarControl", titleBar, true));

  auto* grid = new QGridLayout;
  grid->setContentsMargins(16, 6, 16, 6);
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(8);
  // The stretch of 1 gives the grid the height that the title bar and the last row leave over, as
  // those have none.
  outer->addLayout(grid, 1);

  // Column 0: value controls.
  auto* number = new KorvaNumberTextBox;
  number->SetPostFix(" mm");
  number->SetMaximumDecimalDigits(2);
  number->SetValue(12.5);
  grid->addWidget(Captioned("Number box", Add("KorvaNumberTextBox", number, true)), 0, 0);

  auto* slider = new KorvaSlider;
  slider->SetMinimum(0);
  slider->SetMaximum(100);
  slider->SetStepFrequency(1);
  slider->SetMaximumDecimalDigits(0);
  slider->SetPostFix(" %");
  slider->SetValue(40);
  // Add gets the control itself and Captioned wraps the result, so the entry points to the slider
  // and not to its box.
  grid->addWidget(Captioned("Slider with number box", Add("KorvaSlider", slider, true)), 1, 0);

  auto* plainSlider = new Platform::UI::Slider;
  // Only the maximum is set; the lower end stays at the control's default.
  plainSlider->SetMaximum(10);
  plainSlider->SetTickFrequency(1);
  plainSlider->SetTickPlacement(Platform::UI::TickPlacement::Outside);
  plainSlider->SetValue(7);
  grid->addWidget(Captioned("Slider", Add("Slider", plainSlider, false)), 2, 0);

  auto* picker = new KorvaColorPicker;
  picker->SetIsAlphaEnabled(true);
  picker->SetColor(ModelCore::Color{255, 0x3B, 0x6F, 0xE0});
  // Spans rows 3 and 4, as the tree view in column 2 does, beside the back button and the progress
  // ring, which take one row each.
  grid->addWidget(Captioned("Colour picker", Add("KorvaColorPicker", picker, true)), 3, 0, 2, 1);

  // Column 1: buttons.
  auto* buttons = new QWidget;
  auto* buttonsLayout = new QVBoxLayout(buttons);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  // The four buttons share one class, so their entry names carry a suffix for the variant: plain,
  // selected, mirrored and disabled.
  auto* plain = new KorvaButton;
  plain->SetText("Sketch");
  plain->SetShortcutText("S");
  buttonsLayout->addWidget(Add("KorvaButton", plain, true));
  auto* selected = new KorvaButton;
  selected->SetSelectionType(EnumSelectionType::Activatable);
  selected->SetSelectionState(Selection::Selected);
  selected->SetText("Extrude");
  selected->SetSecondaryText("Distance 20 mm");
  selected->SetIsSecondaryTextAlwaysActive(true);
  buttonsLayout->addWidget(Add("KorvaButtonSelected", selected, true));
  auto* mirrored = new KorvaButton;
  mirrored->SetButtonLayout(EnumButtonLayout::ButtonRightTextLeft);
  mirrored->SetText("Mirrored");
  mirrored->SetShortcutText("M");
  buttonsLayout->addWidget(Add("KorvaButtonMirrored", mirrored, true));
  auto* disabled = new KorvaButton;
  disabled->SetText("Not available");
  disabled->SetIsEnabled(false);
  buttonsLayout->addWidget(Add("KorvaButtonDisabled", disabled, true));
  // Spans rows 0 to 2, level with the three value controls in column 0.
  grid->addWidget(Captioned("Buttons", buttons), 0, 1, 3, 1);

  auto* back = new BackButton;
  grid->addWidget(Captioned("Back button", Add("BackButton", back, false)), 3, 1);

  auto* ring = new Platform::UI::ProgressRing;
  ring->SetValue(65);
  grid->addWidget(Captioned("Progress ring", Add("ProgressRing", ring, false)), 4, 1);

  // Column 2: the loading overlay.
  auto* overlay = new LoadingOverlayControl;
  overlay->SetTitle("Opening Bracket v2");
  overlay->SetDescription("Reading the design from this device");
  overlay->SetIsCancelButtonVisible(true);
  overlay->SetCancelButtonText("Cancel");
  // Set once with fixed numbers; nothing here advances it, so the overlay keeps showing the same
  // moment of a load.
  overlay->SetProgressState({ModelCore::ProgressIndicatorStatus::Working,
                             ModelCore::ProgressIndicatorPhase::Load_ReadingWorkspaceObjects, 10, 4, std::nullopt});
  // Keeps the grid from squeezing the overlay below 300 by 220 pixels.
  overlay->setMinimumSize(300, 220);
  grid->addWidget(Captioned("Loading overlay", Add("LoadingOverlayControl", overlay, true)), 0, 2, 3, 1);

  auto* tree = new KorvaTreeView;
  auto node = [](const std::string& name) {
    auto n = std::make_shared<KorvaTreeViewNode>();
    n->SetContent(name);
    return n;
  };
  // Kept in a variable because it gets children and is expanded after it joins the roots. Open,
  // the tree has five rows: Gearbox, its two children, Bracket and Cover plate.
  auto assembly = node("Gearbox");
  assembly->Children().Append(node("Housing"));
  assembly->Children().Append(node("Shaft"));
  tree->RootNodes().Append(assembly);
  tree->RootNodes().Append(node("Bracket"));
  tree->RootNodes().Append(node("Cover plate"));
  assembly->SetIsExpanded(true);
  // Ctrl- and Shift-click add to the selection; a touch hold drags a row.
  tree->SetSelectionMode(TreeViewSelectionMode::Multiple);
  tree->setMinimumHeight(160);
  grid->addWidget(Captioned("Tree view", Add("KorvaTreeView", tree, true)), 3, 2, 2, 1);

  // Row 5: two groups of an assembly's references, one open.
  auto sample = SampleAssembly();
  auto* groups = new QWidget;
  auto* groupsLayout = new QHBoxLayout(groups);
  groupsLayout->setContentsMargins(0, 0, 0, 0);
  groupsLayout->setSpacing(16);
  // Makes one selector for the references of one link quality; open decides whether it expands by
  // itself. It captures by reference, which is enough because it is called only inside this
  // constructor.
  auto group = [&](const char* title, ModelCore::XRefLinkQuality quality, const char* icon, bool open) {
    auto* selector = new ImportAssemblyComponentSelector;
    selector->SetTitle(title);
    selector->SetIcon(Foundation::ThemedImageConfiguration(icon, Foundation::EnumImageType::DarkLight));
    selector->SetAutoExpand(open);
    // This is shared_ptr's aliasing constructor: the pointer leads to a collection inside the view
    // model, while the ownership is that of sample. The selector can thus hold the collection and
    // keep the whole view model alive after the local sample is gone. A pointer that owned the
    // collection alone would try to delete part of another object.
    selector->SetComponents(std::shared_ptr<ImportAssemblyComponentSelector::Collection>(
        sample, &sample->GetXRefCollectionByLinkQuality(quality)));
    return selector;
  };
  // The sample holds one Mismatched reference, the cover, and two Verified ones, the housing and
  // the shaft. Both selectors are aligned to the top, so the closed one is not stretched to the
  // height of the open one.
  groupsLayout->addWidget(Add("ImportAssemblyComponentSelector",
                              group("Mismatched components", ModelCore::XRefLinkQuality::Mismatched, "error-icon", true),
                              true), 1, Qt::AlignTop);
  groupsLayout->addWidget(Add("ImportAssemblyComponentSelectorClosed",
                              group("Matching components", ModelCore::XRefLinkQuality::Verified, "checkmark-icon", false),
                              true), 1, Qt::AlignTop);
  grid->addWidget(Captioned("Assembly components", groups), 5, 0, 1, 3);

  // The columns share the width 3 to 2 to 3 where their minimum sizes allow. At 1560 pixels, less
  // 32 for the margins and 48 for the two gaps, 1480 remain: 555, 370 and 555.
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 3);

  outer->addWidget(MoreControls());
}

// Shows the first dialog whose name matches exactly and returns it, or null when there is none.
// The returned pointer is not the caller's to delete: _dialog holds the dialog, and the next
// successful call replaces it, so an earlier pointer should not be used after that.
QWidget* ControlsGallery::OpenDialog(const QString& name) {
  for (const auto& entry : GalleryDialogs()) {
    if (entry.name != name) continue;
    auto dialog = entry.make();
    // The host is set before ShowAsync, so the dialog has its window by the time it is shown.
    dialog->SetHostWindow(this);
    auto shown = dialog->ShowAsync();  // the gallery keeps the dialog; its answer is not used
    _dialog = dialog;
    return dialog.get();
  }
  return nullptr;
}

}  // namespace Korvane::ControlsGallery
