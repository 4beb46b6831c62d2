/*
 * Builds the scrolling page of general settings and ties its controls to the shared view model.
 * The constructor makes no controls: the first navigation that brings a view model runs Build,
 * which adds the sections from top to bottom and calls BuildGraphics for the part that needs a
 * render panel. Most controls are tied through _bindings, with a getter for the control's state
 * and a setter for the user's choice; the slider, the single key list and the buttons use handlers
 * of their own. Leaving the page drops the bindings and the slider's subscription.
 */
#include "Korvane/Settings/GeneralSettingsTab.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Settings/ResolutionScaleTooltip.h"
#include "ModelCore/MTLocalizationOption.h"
#include "Platform.UI/Slider.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"

namespace Korvane::Settings {

using Platform::UI::ShowIf;
using Platform::UI::Tr;

namespace {

// Adds a section title, with 12 pixels above it unless it is the first thing in the layout. The
// label is returned so that a caller can name it.
QLabel* Heading(const char* key, QWidget* parent, QVBoxLayout* layout) {
  auto* label = new QLabel(Tr(key), parent);
  label->setProperty("textRole", "sectionTitle");
  layout->addSpacing(layout->count() ? 12 : 0);
  layout->addWidget(label);
  return label;
}

// Only creates the label; the caller has to place it, either through Row or directly in a layout.
QLabel* Caption(const char* key, QWidget* parent) {
  auto* label = new QLabel(Tr(key), parent);
  label->setWordWrap(true);
  return label;
}

// A label on the left and its control on the right.
void Row(QVBoxLayout* layout, QWidget* label, QWidget* control) {
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  // The label's stretch of 1 gives it the spare width, which pushes the control to the right edge.
  row->addWidget(label, 1);
  row->addWidget(control);
  layout->addLayout(row);
}

// Turns an optional selection into a combo box index by comparing values. With items A, B, C and B
// selected it returns 1; with no selection, or one that is not in the list, it returns -1, which
// QComboBox takes as nothing chosen.
template <typename Items, typename Selected>
int IndexOf(const Items& items, const Selected& selected) {
  if (!selected) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == *selected) return static_cast<int>(i);
  return -1;
}

}  // namespace

GeneralSettingsTab::GeneralSettingsTab(QWidget* parent) : Page(parent) { setObjectName("GeneralSettingsTab"); }

void GeneralSettingsTab::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  if (auto* viewModel = std::any_cast<std::shared_ptr<SettingsViewModel>>(&args.Parameter)) _viewModel = *viewModel;
  // The panel pointer is set once Build has begun, so it also marks the page as built and keeps a
  // later navigation from adding a second set of controls.
  if (!_viewModel || PreferencesStackPanel) return;
  Build();
}

void GeneralSettingsTab::OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) {
  // After this the bound controls and the slider no longer pass values to or from the view model,
  // which may be disposed once the page has been left.
  _bindings.Reset();
  _sliderChanged = {};
}

void GeneralSettingsTab::Build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName("GeneralSettingsScroller");
  // The panel follows the width of the viewport, which lets the captions wrap. That matters
  // because the horizontal scroll bar is switched off below.
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->viewport()->setAutoFillBackground(false);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroller);
  // Created without a parent; the scroll area takes ownership in setWidget at the end of this
  // method.
  PreferencesStackPanel = new QWidget();
  PreferencesStackPanel->setObjectName("PreferencesStackPanel");
  PreferencesStackPanel->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(PreferencesStackPanel);
  layout->setContentsMargins(0, 0, 12, 12);
  layout->setSpacing(6);
  auto* panel = PreferencesStackPanel;
  // The handlers below capture this shared pointer by value, so they keep the view model alive
  // themselves and do not depend on the _viewModel member.
  const auto vm = _viewModel;

  // About.
  Heading("Dashboard.Settings.title.about", panel, layout);
  BuildInfoText = new QLabel(QString::fromStdString(vm->BuildInfo()), panel);
  BuildInfoText->setObjectName("BuildInfoText");
  BuildInfoText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Row(layout, Caption("Dashboard.Settings.appVersion", panel), BuildInfoText);

  // Tutorial mode: takes effect when the dialog closes.
  tutorialModeLabel = Heading("Dashboard.Settings.TutorialMode.title", panel, layout);
  tutorialModeLabel->setObjectName("tutorialModeLabel");
  displayClicks = new QCheckBox(Tr("Dashboard.Settings.TutorialMode.clicks"), panel);
  displayClicks->setObjectName("displayClicks");
  layout->addWidget(displayClicks);
  displayKeyboardPresses = new QCheckBox(Tr("Dashboard.Settings.TutorialMode.keyboardPresses"), panel);
  displayKeyboardPresses->setObjectName("displayKeyboardPresses");
  layout->addWidget(displayKeyboardPresses);
  // The string is the name of the view model's property that the binding follows. The first
  // function reads the value for the check box and the second writes the user's change back.
  _bindings.BindTwoWay(vm, "DisplayPointerInput", displayClicks, [](auto& m) { return m.DisplayPointerInput(); },
                       [](auto& m, bool on) { m.SetDisplayPointerInput(on); });
  _bindings.BindTwoWay(vm, "DisplayKeyPresses", displayKeyboardPresses, [](auto& m) { return m.DisplayKeyPresses(); },
                       [](auto& m, bool on) { m.SetDisplayKeyPresses(on); });

  // Graphics: realized only with a render panel, so no panel call happens without one.
  if (vm->HasRenderPanel()) BuildGraphics(panel);
  // BuildGraphics creates the section but leaves placing it to this line, which fixes its position
  // between tutorial mode and language. Without a render panel the pointer stays null and nothing
  // is added.
  if (GfxSettings) layout->addWidget(GfxSettings);

  // Language: after a restart, which the note offers.
  Heading("Dashboard.Settings.language", panel, layout);
  LanguageCombo = new QComboBox(panel);
  LanguageCombo->setObjectName("LanguageCombo");
  for (auto language : vm->SupportedLanguages())
    LanguageCombo->addItem(QString::fromStdString(ModelCore::MTLocalizationOption::ToLanguageDisplayName(language)),
                           static_cast<int>(language));
  layout->addWidget(LanguageCombo);
  LanguageRestartNote = new QWidget(panel);
  LanguageRestartNote->setObjectName("LanguageRestartNote");
  auto* note = new QHBoxLayout(LanguageRestartNote);
  note->setContentsMargins(0, 0, 0, 0);
  auto* noteText = Caption("Dashboard.Settings.language.restartRequired.Win", LanguageRestartNote);
  noteText->setProperty("textRole", "caption");
  note->addWidget(noteText, 1);
  RestartNowButton = new QPushButton(Tr("LanguageChange.RelaunchDialog.confirm"), LanguageRestartNote);
  RestartNowButton->setObjectName("RestartNowButton");
  note->addWidget(RestartNowButton);
  layout->addWidget(LanguageRestartNote);
  // Hidden from the start; the binding on the warning property below decides when it appears.
  LanguageRestartNote->hide();
  _bindings.BindTwoWay(
      vm, "SelectedLanguage", LanguageCombo,
      [](auto& m) { return static_cast<int>(m.SelectedLanguage()); },
      [](auto& m, int index) {
        if (index >= 0 && index < static_cast<int>(m.SupportedLanguages().size())) m.SetSelectedLanguage(m.SupportedLanguages()[index]);
      });
  _bindings.Bind(vm, "IsRestartRequiredLanguageWarningVisible",
                 [this, vm] { ShowIf(LanguageRestartNote, vm->IsRestartRequiredLanguageWarningVisible()); });
  connect(RestartNowButton, &QPushButton::clicked, this, [vm] { vm->RestartForLanguageChange(); });

  // Theme: in force at once.
  Heading("Dashboard.Settings.theme", panel, layout);
  ThemeCombo = new QComboBox(panel);
  ThemeCombo->setObjectName("ThemeCombo");
  // The items are added in the order of ThemeOptions, because the binding below converts between
  // an option and its position in that list.
  for (const auto& option : vm->ThemeOptions()) ThemeCombo->addItem(QString::fromStdString(option.Title));
  layout->addWidget(ThemeCombo);
  ThemeRestartNote = Caption("Dashboard.Settings.theme.restartRequired.Win", panel);
  ThemeRestartNote->setObjectName("ThemeRestartNote");
  ThemeRestartNote->setProperty("textRole", "caption");
  ThemeRestartNote->hide();
  layout->addWidget(ThemeRestartNote);
  _bindings.BindTwoWay(
      vm, "SelectedTheme", ThemeCombo, [](auto& m) { return IndexOf(m.ThemeOptions(), m.SelectedTheme()); },
      [](auto& m, int index) {
        // The combo box reports -1 when nothing is chosen, so the index is checked before it is
        // used. With three options, 0 to 2 are accepted, while -1 and 3 leave the theme unchanged.
        if (index >= 0 && index < static_cast<int>(m.ThemeOptions().size())) m.SetSelectedTheme(m.ThemeOptions()[index]);
      });
  _bindings.Bind(vm, "IsRestartRequiredThemeWarningVisible",
                 [this, vm] { ShowIf(ThemeRestartNote, vm->IsRestartRequiredThemeWarningVisible()); });

  // Navigation.
  Heading("Dashboard.Settings.Navigation.title.Win", panel, layout);
  ViewNavigationButton = new QPushButton(Tr("Dashboard.Settings.navigationPresets.configure"), panel);
  ViewNavigationButton->setObjectName("Settings_ViewNavigationButton");
  ViewNavigationButton->setAccessibleName("Settings_ViewNavigationButton");
  auto* buttonRow = new QHBoxLayout();
  buttonRow->addWidget(ViewNavigationButton);
  buttonRow->addStretch(1);
  layout->addLayout(buttonRow);
  connect(ViewNavigationButton, &QPushButton::clicked, this, [vm] { vm->ShowNavigationPresetsDialog(); });
  ReverseZoomScrollDirectionToggleSwitch = new Platform::UI::ToggleSwitch(panel);
  ReverseZoomScrollDirectionToggleSwitch->setObjectName("ReverseZoomScrollDirectionToggleSwitch");
  Row(layout, Caption("Dashboard.Settings.reverseZoomScrollDirection", panel), ReverseZoomScrollDirectionToggleSwitch);
  // The cast passes the switch as its QAbstractButton base, the Qt class that carries the checked
  // state.
  _bindings.BindTwoWay(vm, "ReverseZoomScrollDirection", static_cast<QAbstractButton*>(ReverseZoomScrollDirectionToggleSwitch),
                       [](auto& m) { return m.ReverseZoomScrollDirection(); },
                       [](auto& m, bool on) { m.SetReverseZoomScrollDirection(on); });

  // Input preferences.
  Heading("Dashboard.Settings.title.preferences", panel, layout);
  layout->addWidget(Caption("Dashboard.Settings.singleKeys", panel));
  SingleKeysInvokeListView = new QListWidget(panel);
  SingleKeysInvokeListView->setObjectName("SingleKeysInvokeListView");
  SingleKeysInvokeListView->addItem(Tr("Dashboard.Settings.singleKeys.commandSearch"));
  SingleKeysInvokeListView->addItem(Tr("Dashboard.Settings.singleKeys.hotkeys"));
  // Two rows of 34 pixels and 4 to spare make 72. The row height is set again in the size hints
  // below and both scroll bars are off, so a further row or a taller one needs this sum changed
  // too, or it would be cut off.
  SingleKeysInvokeListView->setFixedHeight(2 * 34 + 4);
  SingleKeysInvokeListView->setFrameShape(QFrame::NoFrame);
  SingleKeysInvokeListView->viewport()->setAutoFillBackground(false);
  SingleKeysInvokeListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SingleKeysInvokeListView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int i = 0; i < 2; ++i) SingleKeysInvokeListView->item(i)->setSizeHint(QSize(0, 34));
  // Row 0 is command search and row 1 is hotkeys, in the order they were added. The row is set
  // once and not bound, and setting it does not raise itemClicked, so nothing is written back
  // here.
  SingleKeysInvokeListView->setCurrentRow(vm->HotkeysEnabled() ? 1 : 0);
  layout->addWidget(SingleKeysInvokeListView);
  // A tap on the item already chosen sets (and tracks) the value again.
  connect(SingleKeysInvokeListView, &QListWidget::itemClicked, this, [this, vm](QListWidgetItem* item) {
    // Row 1 gives true and row 0 gives false, the reverse of the mapping used for the initial row.
    vm->SetHotkeysEnabled(SingleKeysInvokeListView->row(item) == 1);
  });

  SideMenuLabelVisibilityLabel = Caption("Dashboard.Settings.sideMenuItemsVisibility.title", panel);
  SideMenuLabelVisibilityCombo = new QComboBox(panel);
  SideMenuLabelVisibilityCombo->setObjectName("SideMenuLabelVisibilityCombo");
  for (const auto& option : vm->SideMenuLabelVisibilities())
    SideMenuLabelVisibilityCombo->addItem(QString::fromStdString(option.Title));
  Row(layout, SideMenuLabelVisibilityLabel, SideMenuLabelVisibilityCombo);
  // Read once during the build. The label and combo box are hidden rather than left out, so the
  // binding below has its control in either case.
  const bool newSideMenu = Preferences::UserPreferences::NewSideMenuEnabled();
  SideMenuLabelVisibilityLabel->setVisible(newSideMenu);
  SideMenuLabelVisibilityCombo->setVisible(newSideMenu);
  _bindings.BindTwoWay(
      vm, "SelectedSideMenuLabelVisibility", SideMenuLabelVisibilityCombo,
      [](auto& m) { return IndexOf(m.SideMenuLabelVisibilities(), m.SelectedSideMenuLabelVisibility()); },
      [](auto& m, int index) {
        if (index >= 0 && index < static_cast<int>(m.SideMenuLabelVisibilities().size()))
          m.SetSelectedSideMenuLabelVisibility(m.SideMenuLabelVisibilities()[index]);
      });

  // Takes up the spare height, so the sections stay together at the top when the page is taller
  // than its content.
  layout->addStretch(1);
  // Comes last because QScrollArea expects the widget to have its layout before it is handed over.
  scroller->setWidget(PreferencesStackPanel);
}

// Fills GfxSettings, a container with a layout of its own, which the caller then adds to the page.
// It must run only when the view model has a render panel.
void GeneralSettingsTab::BuildGraphics(QWidget* parent) {
  const auto vm = _viewModel;
  GfxSettings = new QWidget(parent);
  GfxSettings->setObjectName("GfxSettings");
  auto* layout = new QVBoxLayout(GfxSettings);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  Heading("Dashboard.Settings.Graphics.Win", GfxSettings, layout);
  // The heading is the first item in this inner layout, so Heading gave it no space above; these
  // 12 pixels match the gap of the other sections.
  layout->insertSpacing(0, 12);

  MultisampleCombo = new QComboBox(GfxSettings);
  MultisampleCombo->setObjectName("MultisampleCombo");
  for (const auto& quality : vm->AvailableAntiAliasingQualities())
    MultisampleCombo->addItem(QString::fromStdString(quality.ToString()));
  Row(layout, Caption("Settings.GFX.AntiAliasing.Win", GfxSettings), MultisampleCombo);
  _bindings.BindTwoWay(
      vm, "CurrentAntiAliasingQuality", MultisampleCombo,
      [](auto& m) { return IndexOf(m.AvailableAntiAliasingQualities(), m.CurrentAntiAliasingQuality()); },
      [](auto& m, int index) {
        // The qualities are matched by position, so this list must keep the order in which the
        // items were added above.
        if (index >= 0 && index < static_cast<int>(m.AvailableAntiAliasingQualities().size()))
          m.SetCurrentAntiAliasingQuality(m.AvailableAntiAliasingQualities()[index]);
      });

  ResolutionScaleSlider = new Platform::UI::Slider(GfxSettings);
  ResolutionScaleSlider->setObjectName("ResolutionScaleSlider");
  ResolutionScaleSlider->SetMinimum(kMinResolutionScale);
  ResolutionScaleSlider->SetMaximum(kMaxResolutionScale);
  ResolutionScaleSlider->SetStepFrequency(kResolutionScaleStep);
  // The limits and step are in place before the value is set, and the handler is attached only
  // further down, so showing the current scale does not write it back.
  ResolutionScaleSlider->SetValue(vm->ResolutionScale());
  ResolutionScaleSlider->setMinimumWidth(200);
  // Uses the value the slider holds after SetValue rather than the view model's, so the tooltip
  // agrees with the thumb.
  ResolutionScaleSlider->setToolTip(QString::fromStdString(ResolutionScaleTooltip(ResolutionScaleSlider->Value())));
  Row(layout, Caption("ImportExport.Export.ExportOptions.resolution", GfxSettings), ResolutionScaleSlider);
  // The slider is not in _bindings: this subscription carries its changes to the view model, but a
  // scale changed elsewhere does not move the slider. It is kept in a member so that
  // OnNavigatedFrom can end it.
  _sliderChanged = ResolutionScaleSlider->ValueChanged.Subscribe([this, vm](double, double value) {
    ResolutionScaleSlider->setToolTip(QString::fromStdString(ResolutionScaleTooltip(value)));
    vm->SetResolutionScale(value);
  });
}

}  // namespace Korvane::Settings
