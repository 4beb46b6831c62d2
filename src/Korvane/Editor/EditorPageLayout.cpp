// The editor page's element tree, in document order, and its bindings.
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPanelHost.h"
#include "Korvane/Editor/EditorPopoverPresenter.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/Overlay/EmptyOverlay.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemFlyout.h"
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"
#include "Korvane/Sync/SyncMenu.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/CommandBar.h"
#include "Platform.UI/HitTest.h"
#include "Platform.UI/KeyPreview.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/DimOverlayControl.h"
#include "UI.Controls/LoadingOverlayControl.h"
#include "UI.Controls/RotatingIcon.h"
#include "UI.Controls/SharingOverlay.h"
#include "UI.Controls/ThemedImage.h"
#include "UI.Controls/TitleBarControl.h"

namespace Korvane::Editor {

using Platform::UI::Tr;

namespace {

// Returns the element with its own type, so creating, naming and storing fit in one expression. Qt
// style sheets and findChild can select by object name, so renaming an element may change more
// than a label.
template <typename T>
T* Named(T* element, const char* name) {
  element->setObjectName(name);
  return element;
}

// A layer over the render panel that lets the pointer through until it has content of its own.
QWidget* MakeLayer(QWidget* parent, const char* name) {
  auto* layer = Named(new QWidget(parent), name);
  Platform::UI::HitTest::SetHasContent(layer, false);
  return layer;
}

// A null key leaves that text unset. Qt then uses the action's text as its tooltip, which is how
// OpenSharingMenuCommand gets one without a key of its own. The parent owns the action.
QAction* MakeCommand(QObject* parent, const char* name, const char* labelKey, const char* toolTipKey) {
  auto* action = Named(new QAction(parent), name);
  if (labelKey) action->setText(Tr(labelKey));
  if (toolTipKey) action->setToolTip(Tr(toolTipKey));
  return action;
}

// The menu creates the action and so owns it; the page's fields only point to it.
QAction* MakeMenuItem(QMenu* menu, const char* name, const char* textKey) {
  auto* item = Named(menu->addAction(Tr(textKey)), name);
  return item;
}

QAction* MakeMenuSeparator(QMenu* menu, const char* name) { return Named(menu->addSeparator(), name); }

}  // namespace

// Builds the whole tree once, in an order that matters: the commands exist before BuildTitleBar
// puts them on buttons, and siblings made later lie above earlier ones. It has to run before
// InitializeBindings, which uses the element fields without checking them.
void EditorPage::InitializeComponent() {
  auto* pageLayout = new QVBoxLayout(this);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  rootGrid = Named(new QWidget(this), "rootGrid");
  pageLayout->addWidget(rootGrid);
  // The grid has one column and three rows: title bar, menu bar and main area. Overlays added at
  // the end share these cells instead of getting rows of their own.
  auto* root = new QGridLayout(rootGrid);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  // The keys of everything on the page pass the page first. A key the page takes is the render
  // panel's, whichever element has the focus (the overlay has it after a click on the panel).
  auto* keyPreview = new Platform::UI::KeyPreview(rootGrid);
  // The handler reads RenderPanel when a key arrives, not now. That is why it can be subscribed
  // here although the panel is created further down.
  _subscriptions.push_back(keyPreview->PreviewKey.Subscribe([this](const KeyEvent& key, bool& handled) {
    if (handled || !InterceptKeyboardEvents(key)) return;
    handled = true;
    RenderPanel->ReceiveKey(key);
  }));

  // The commands come first in the design; the buttons below show them.
  ToggleSectionViewCommand = MakeCommand(this, "ToggleSectionViewCommand", "TitleBar.Actions.Modeling.SectionView.Menu.Win",
                                         "TitleBar.Actions.Modeling.SectionView.ToolTip.Win");
  SnapButtonCommand = MakeCommand(this, "SnapButtonCommand", "TitleBar.Actions.Modeling.OpenSnapMenu.Menu.Win",
                                  "TitleBar.Actions.Modeling.OpenSnapMenu.ToolTip.Win");
  ViewMenuCommand = MakeCommand(this, "ViewMenuCommand", "TitleBar.Actions.Modeling.ViewsMenu.Menu.Win",
                                "TitleBar.Actions.Modeling.ViewsMenu.ToolTip");
  CaptureVisualizationCommand =
      MakeCommand(this, "CaptureVisualizationCommand", "Visualization.Snapshot.title", "Visualization.Snapshot.title");
  TogglePropertiesSidebarCommand = MakeCommand(this, "TogglePropertiesSidebarCommand", nullptr, nullptr);
  UnitsMenuCommand = MakeCommand(this, "UnitsMenuCommand", "TitleBar.Actions.Modeling.UnitsMenu.Menu.Win",
                                 "TitleBar.Actions.Modeling.UnitsMenu.ToolTip.Win");
  DrawingsExportCommand = MakeCommand(this, "DrawingsExportCommand", "TitleBar.Actions.Drawings.ExportDrawing.ToolTip.Win",
                                      "TitleBar.Actions.Drawings.ExportDrawing.ToolTip.Win");
  OpenSharingMenuCommand = MakeCommand(this, "OpenSharingMenuCommand", "Overlay.ShareButton.title", nullptr);
  BackButtonCommand = MakeCommand(this, "BackButtonCommand", nullptr, nullptr);
  // The behaviour is attached to the command and not to a button. The items of the More menu
  // trigger these same commands, so a change here reaches both places.
  connect(ToggleSectionViewCommand, &QAction::triggered, this, [this] { _editorPageVM->ToggleSectionView(); });
  connect(SnapButtonCommand, &QAction::triggered, this, [this] { _editorPageVM->OpenSnappingMenu(); });
  connect(ViewMenuCommand, &QAction::triggered, this, [this] { _editorPageVM->OpenViewsMenu(); });
  connect(CaptureVisualizationCommand, &QAction::triggered, this, [this] { CreateVisualizationSnapshot(); });
  connect(TogglePropertiesSidebarCommand, &QAction::triggered, this, [this] { _editorPageVM->TogglePropertiesSidebar(); });
  connect(UnitsMenuCommand, &QAction::triggered, this, [this] { _editorPageVM->OpenUnitsMenu(); });
  connect(DrawingsExportCommand, &QAction::triggered, this, [this] { _editorPageVM->ExportActiveDrawing(); });
  connect(OpenSharingMenuCommand, &QAction::triggered, this, [this] { _editorPageVM->TryShowSharingPopover(); });
  connect(BackButtonCommand, &QAction::triggered, this, [this] { OnBackButtonExecuteRequested(); });

  titleBarControl = Named(new UI::Controls::TitleBarControl(rootGrid), "titleBarControl");
  // The title bar takes a callback instead of an action, so its back button is joined to
  // BackButtonCommand by hand.
  titleBarControl->SetBackButtonCommand([this] { BackButtonCommand->trigger(); });
  root->addWidget(titleBarControl, 0, 0);

  menuGrid = Named(new QWidget(rootGrid), "menuGrid");
  // A plain QWidget does not paint a background of its own by default; this fills it from the
  // palette.
  menuGrid->setAutoFillBackground(true);
  root->addWidget(menuGrid, 1, 0);
  BuildTitleBar(menuGrid);

  MainGrid = Named(new QWidget(rootGrid), "MainGrid");
  root->addWidget(MainGrid, 2, 0);
  // Row 2 takes the height that the title bar and the menu bar leave over.
  root->setRowStretch(2, 1);
  auto* main = new QGridLayout(MainGrid);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  // The middle column takes the spare width. Columns 0 and 2 hold the sidebars and are as wide as
  // these need.
  main->setColumnStretch(1, 1);

  RenderPanel = Named(new ModelCore::RenderPanel(MainGrid), "RenderPanel");
  // The panel spans the three columns and thus runs underneath the sidebars. Opening a sidebar
  // covers part of the drawing area instead of narrowing it. The layers that follow share the same
  // cells, so their order of creation decides what is painted on top and which one meets the
  // pointer first.
  main->addWidget(RenderPanel, 0, 0, 1, 3);
  _subscriptions.push_back(RenderPanel->RenderPanelPointerPressed.Subscribe(
      [this](const Platform::AppModel::PointerEvent& pointer) { OnRenderPanelPointerPressed(pointer); }));
  shadowGrid = MakeLayer(MainGrid, "shadowGrid");
  main->addWidget(shadowGrid, 0, 0, 1, 3);
  Overlay = Named(new Korvane::Overlay::Overlay(MainGrid), "Overlay");
  main->addWidget(Overlay, 0, 0, 1, 3);
  DrawingsOverlay = Named(new Korvane::Overlay::EmptyOverlay(MainGrid), "DrawingsOverlay");
  // Starts hidden, while Overlay, which fills the same cells, starts visible.
  DrawingsOverlay->hide();
  main->addWidget(DrawingsOverlay, 0, 0, 1, 3);
  SideMenuContainer = Named(new Korvane::Overlay::NewSideMenu::SideMenuContainer(MainGrid), "SideMenuContainer");
  main->addWidget(SideMenuContainer, 0, 0, 1, 3);
  // Both elements must exist before they are joined, so this cannot move up to where Overlay is
  // created.
  Overlay->SetSideMenuContainer(SideMenuContainer);
  // A closed sidebar has no width; an open one slides its content in.
  ItemsMenuSidebar = Named(new Layout::Sidebar(MainGrid), "ItemsMenuSidebar");
  ItemsMenuSidebar->SetSide(Layout::SidebarSide::Left);
  // Only the left sidebar is made resizable, and only its resizing events are followed below; the
  // slide events are shared by both.
  ItemsMenuSidebar->SetIsResizable(true);
  main->addWidget(ItemsMenuSidebar, 0, 0);
  _subscriptions.push_back(ItemsMenuSidebar->Resizing.Subscribe([this] { OnItemsMenuResizing(); }));
  _subscriptions.push_back(ItemsMenuSidebar->Resized.Subscribe([this] { OnItemsMenuResized(); }));
  _subscriptions.push_back(ItemsMenuSidebar->SizeChanged.Subscribe([this] { OnItemsSideBarSizeChanged(); }));
  PropertiesSidebar = Named(new Layout::Sidebar(MainGrid), "PropertiesSidebar");
  PropertiesSidebar->SetSide(Layout::SidebarSide::Right);
  main->addWidget(PropertiesSidebar, 0, 2);
  // Both sidebars use the same four handlers. Each handler is passed the sidebar that moved and
  // has to tell left from right by that argument.
  for (Layout::Sidebar* sidebar : {ItemsMenuSidebar, PropertiesSidebar}) {
    _subscriptions.push_back(sidebar->Showing.Subscribe(
        [this](Layout::Sidebar& slid, const Layout::SidebarAnimationData& data) { OnSidebarShowing(slid, data); }));
    _subscriptions.push_back(sidebar->Hiding.Subscribe(
        [this](Layout::Sidebar& slid, const Layout::SidebarAnimationData& data) { OnSidebarHiding(slid, data); }));
    _subscriptions.push_back(sidebar->Shown.Subscribe([this](Layout::Sidebar& slid) { OnSidebarShown(slid); }));
    _subscriptions.push_back(sidebar->Hidden.Subscribe([this](Layout::Sidebar& slid) { OnSidebarHidden(slid); }));
  }
  nonModalPanel = Named(new Layout::NonModalPanel(MainGrid), "nonModalPanel");
  main->addWidget(nonModalPanel, 0, 0, 1, 3);
  FakePointerCanvas = MakeLayer(MainGrid, "FakePointerCanvas");
  main->addWidget(FakePointerCanvas, 0, 0, 1, 3);
  FakePointer = Named(new QLabel(FakePointerCanvas), "FakePointer");
  FakePointer->hide();
  // Created last among the children of MainGrid, so it lies above the sidebars, the overlays and
  // the non-modal panel.
  projectSidebar = new ProjectSidebar::ProjectNavigationView(MainGrid);
  main->addWidget(projectSidebar, 0, 0, 1, 3);
  // Opening and closing the pane takes and releases the keyboard capture scope, so keys go to the
  // sidebar's controls in between instead of being redirected to the render panel.
  _subscriptions.push_back(projectSidebar->PaneClosed.Subscribe([this] { OnProjectSidebarClosed(); }));
  _subscriptions.push_back(projectSidebar->PaneOpened.Subscribe([this] { OnProjectSidebarOpened(); }));

  PopoverPresenter = Named(new Platform::UI::Popup(this, Platform::UI::Popup::Kind::Plain), "PopoverPresenter");
  // A click outside does not close this popup by itself; it has to be closed by code. However it
  // closes, the Closed event below tells _popovers.
  PopoverPresenter->SetIsLightDismissEnabled(false);
  PopoverPresenter->layout()->setContentsMargins(0, 0, 0, 0);
  PopoverContentPresenter = Named(new QWidget(), "PopoverContentPresenter");
  (new QVBoxLayout(PopoverContentPresenter))->setContentsMargins(0, 0, 0, 0);
  // The presenter has an empty layout without margins, so the popover's content can later be
  // placed in it and reach the edges.
  PopoverPresenter->SetChild(PopoverContentPresenter);
  // _popovers is read only when the popup closes, so it may be set after this method but must
  // exist by the first closing.
  _subscriptions.push_back(PopoverPresenter->Closed.Subscribe([this] { _popovers->OnPopoverPresenterClosed(); }));
  MenuBarFlyout = Named(new Platform::UI::Popup(this), "MenuBarFlyout");
  SideMenuFlyout = new Korvane::Overlay::NewSideMenu::SideMenuItemFlyout(this);

  // Over everything below the title bar: the loading picture (made while a design loads), the
  // sharing overlay and the busy dimming.
  sharingOverlay = Named(new UI::Controls::SharingOverlay(rootGrid), "sharingOverlay");
  sharingOverlay->hide();
  // Starts at row 1 and spans two rows, so it covers the menu bar and the main area while the
  // title bar stays uncovered. The busy dimming and the loading picture use the same cells.
  root->addWidget(sharingOverlay, 1, 0, 2, 1);
  kernelBusyOverlay = Named(new UI::Controls::DimOverlayControl(rootGrid), "kernelBusyOverlay");
  kernelBusyOverlay->hide();
  root->addWidget(kernelBusyOverlay, 1, 0, 2, 1);
  tutorialModeGrid = MakeLayer(rootGrid, "tutorialModeGrid");
  // Unlike the overlays above, this layer spans the three rows, title bar included. It begins as
  // the topmost child of rootGrid, but the busy dimming and the loading picture raise themselves
  // above it when they are updated.
  root->addWidget(tutorialModeGrid, 0, 0, 3, 1);
}

// Lays out one row: left bar, title, middle bar and right bar. The commands must already exist,
// and both menus are built on the way so that their buttons can take them.
void EditorPage::BuildTitleBar(QWidget* menuBar) {
  auto* row = new QHBoxLayout(menuBar);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(8);

  leftMenuCommandBar = Named(new Platform::UI::CommandBar(menuBar), "leftMenuCommandBar");
  designTitleTextBlock = Named(new QLabel(menuBar), "designTitleTextBlock");
  designTitleTextBlock->setTextInteractionFlags(Qt::NoTextInteraction);
  middleMenuCommandBar = Named(new Platform::UI::CommandBar(menuBar), "middleMenuCommandBar");
  rightMenuCommandBar = Named(new Platform::UI::CommandBar(menuBar), "rightMenuCommandBar");
  row->addWidget(leftMenuCommandBar);
  row->addWidget(designTitleTextBlock);
  // Two equal stretches centre the middle bar in the space between title and right bar, not in the
  // window. Leaving out margins and spacing, and with the bars at their natural width: in a row of
  // 1000, with 300 for left bar and title, 300 for the middle and 200 for the right, each stretch
  // gets 100. The middle bar then runs from 400 to 700, with its centre at 550.
  row->addStretch(1);
  row->addWidget(middleMenuCommandBar);
  row->addStretch(1);
  row->addWidget(rightMenuCommandBar);

  // Right: share, search, help, more.
  sharingButton = Named(rightMenuCommandBar->AddCommand(OpenSharingMenuCommand), "sharingButton");
  auto* searchCommand = MakeCommand(this, "searchCommand", "Menubar.Help.searchCommands", "Menubar.Help.searchCommands");
  // Goes through ShowCommandSearch, which opens the search in the middle of the window and not
  // near the pointer resting on this button.
  connect(searchCommand, &QAction::triggered, this, [this] { ShowCommandSearch(); });
  searchButton = Named(rightMenuCommandBar->AddCommand(searchCommand), "searchButton");
  // The menu must be built before helpButton is given it below; until then helpMenuFlyout is not
  // set.
  BuildHelpMenu();
  auto* helpCommand = MakeCommand(this, "helpCommand", "Overlay.HelpMenu.title", "Overlay.HelpMenu.title");
  helpButton = Named(rightMenuCommandBar->AddCommand(helpCommand), "helpButton");
  helpButton->setMenu(helpMenuFlyout);
  // With InstantPopup a press opens the menu and the button's own action is not triggered. That is
  // why helpCommand, and moreCommand further down, have no handler connected.
  helpButton->setPopupMode(QToolButton::InstantPopup);
  BuildMoreMenu();
  auto* moreCommand = MakeCommand(this, "moreCommand", nullptr, "TitleBar.Actions.Common.MoreButton.ToolTip.Win");
  // The text is a symbol and needs no translation, so it is set directly instead of through a
  // localization key.
  moreCommand->setText(QStringLiteral("\u22EF"));
  moreButton = Named(rightMenuCommandBar->AddCommand(moreCommand), "EditorPage_MoreButton");
  // The label is a glyph: the reader says what it is.
  moreButton->setAccessibleName(Tr("TitleBar.Actions.Common.MoreButton.ToolTip.Win"));
  moreButton->setAccessibleDescription(Tr("TitleBar.Actions.Common.MoreButton.description"));
  moreButton->setMenu(toolbarMenuFlyout);
  moreButton->setPopupMode(QToolButton::InstantPopup);

  // Middle: the modelling space's view commands.
  toggleSectionViewButton = Named(middleMenuCommandBar->AddCommand(ToggleSectionViewCommand), "toggleSectionViewButton");
  sectionViewIconGrid = Named(new QWidget(menuBar), "sectionViewIconGrid");
  auto* icons = new QHBoxLayout(sectionViewIconGrid);
  icons->setContentsMargins(0, 0, 0, 0);
  sectionViewIconA = Named(new UI::Controls::ThemedImage(sectionViewIconGrid), "sectionViewIconA");
  sectionViewIconB = Named(new UI::Controls::ThemedImage(sectionViewIconGrid), "sectionViewIconB");
  sectionViewIconC = Named(new UI::Controls::ThemedImage(sectionViewIconGrid), "sectionViewIconC");
  sectionViewIconA->SetImageConfiguration(SectionViewBaseImageConfiguration);
  sectionViewIconB->SetImageConfiguration(SectionViewActiveImageConfiguration);
  sectionViewIconC->SetImageConfiguration(SectionViewBaseImageConfiguration);
  for (auto* icon : {sectionViewIconA, sectionViewIconB, sectionViewIconC}) icons->addWidget(icon);
  sectionViewIconGrid->hide();  // the icons come with the title bar's image set
  snapButton = Named(middleMenuCommandBar->AddCommand(SnapButtonCommand), "snapButton");
  // The separators are kept in fields because InitializeBindings shows and hides them with their
  // neighbours, and RemoveMenuBarItemsOfTheNewSideMenu moves them out of the bar.
  snapViewsSeparator = Named(middleMenuCommandBar->AddSeparator(), "snapViewsSeparator");
  viewsButton = Named(middleMenuCommandBar->AddCommand(ViewMenuCommand), "viewsButton");
  viewsSeparator = Named(middleMenuCommandBar->AddSeparator(), "viewsSeparator");
  // Commands for modelling, visualization and drawings all go into this one bar. They are not
  // swapped in and out later; updateSpaces in InitializeBindings only changes which of them are
  // visible.
  captureVisualizationSnapshotButton =
      Named(middleMenuCommandBar->AddCommand(CaptureVisualizationCommand), "captureVisualizationSnapshotButton");
  togglePropertiesSidebarButton =
      Named(middleMenuCommandBar->AddCommand(TogglePropertiesSidebarCommand), "togglePropertiesSidebarButton");
  // TogglePropertiesSidebarCommand is created without text, so a screen reader gets its name and
  // description from here.
  togglePropertiesSidebarButton->setAccessibleName(Tr("Visualization.Common.Properties.title"));
  togglePropertiesSidebarButton->setAccessibleDescription(Tr("TitleBar.Actions.Modeling.TogglePropertiesSidebarVisibilityShow.Menu.Win"));
  unitsButton = Named(middleMenuCommandBar->AddCommand(UnitsMenuCommand), "unitsButton");
  drawingsExportButton = Named(middleMenuCommandBar->AddCommand(DrawingsExportCommand), "drawingsExportButton");
  unitsAndDrawingsSeparator = Named(middleMenuCommandBar->AddSeparator(), "unitsAndDrawingsSeparator");
  // A drawn lock: the emoji's glyph is missing from many systems' fonts.
  gridLockIcon = Named(new UI::Controls::ThemedImage(), "gridLockIcon");
  gridLockIcon->setFixedSize(18, 18);
  gridLockIcon->SetImageConfiguration(
      Foundation::ThemedImageConfiguration("new_secondaryFooterMenu_units_locked", Foundation::EnumImageType::AccentBase));
  // The lock and the scale text are shown as plain content and cannot be triggered. Their state
  // comes from the IsGridLocked and GridScaleText bindings.
  middleMenuCommandBar->AddContent(gridLockIcon);
  gridScaleText = Named(new QLabel(), "gridScaleText");
  gridScaleText->setContentsMargins(6, 0, 6, 0);
  middleMenuCommandBar->AddContent(gridScaleText);

  // Left: items, undo, redo, sync.
  auto* itemsCommand = MakeCommand(this, "itemsCommand", "TitleBar.Actions.Modeling.ToggleItemsMenu.ToolTip.Win",
                                   "TitleBar.Actions.Modeling.ToggleItemsMenu.ToolTip.Win");
  // The left bar's commands are local variables owned by the page. Later code reaches them through
  // the default action of their buttons.
  connect(itemsCommand, &QAction::triggered, this, [this] { _editorPageVM->ToggleItemsMenu(); });
  itemsButton = Named(leftMenuCommandBar->AddCommand(itemsCommand), "ItemsButton");
  auto* undoCommand = MakeCommand(this, "undoCommand", "General.undo", "General.undo");
  connect(undoCommand, &QAction::triggered, this, [this] { _editorPageVM->Undo(); });
  undoButton = Named(leftMenuCommandBar->AddCommand(undoCommand), "undoButton");
  auto* redoCommand = MakeCommand(this, "redoCommand", "General.redo", "General.redo");
  connect(redoCommand, &QAction::triggered, this, [this] { _editorPageVM->Redo(); });
  redoButton = Named(leftMenuCommandBar->AddCommand(redoCommand), "redoButton");
  auto* syncCommand = MakeCommand(this, "syncCommand", nullptr, nullptr);
  connect(syncCommand, &QAction::triggered, this, [this] { OnSyncButtonClick(); });
  SyncButton = Named(leftMenuCommandBar->AddCommand(syncCommand), "SyncButton");
  // Icons only: the reader says what they are for.
  SyncButton->setAccessibleName(Tr("TitleBar.Actions.Common.SyncButton.name"));
  SyncButton->setAccessibleDescription(Tr("TitleBar.Actions.Common.SyncButton.description"));
  // The badge is kept so that the SyncMenuVM binding can update it when the icon or its animation
  // changes.
  syncIcon = Named(Sync::AddSyncBadge(SyncButton), "syncIcon");
  // The popup keeps its own name, which gives it the flyout's panel look.
  SyncMenuFlyout = new Platform::UI::Popup(this);
  SyncMenu = Named(new Sync::SyncMenu(), "SyncMenu");
  // The menu has no view model yet. The SyncMenuVM binding supplies one and replaces it when the
  // view model changes.
  SyncMenuFlyout->SetChild(SyncMenu);
}

// Repeats commands of the middle bar for when that bar has no room, and adds import, export and
// settings. The repeated items only trigger the page's commands, so these must be created first.
void EditorPage::BuildMoreMenu() {
  toolbarMenuFlyout = Named(new QMenu(this), "toolbarMenuFlyout");
  toggleSectionViewMenuItem = MakeMenuItem(toolbarMenuFlyout, "toggleSectionViewMenuItem", "TitleBar.Actions.Modeling.SectionView.Menu.Win");
  // Qt flips the mark itself when the item is clicked; the IsSectionViewTurnedOn binding sets it
  // from the view model.
  toggleSectionViewMenuItem->setCheckable(true);  // the check mark shows the section view
  connect(toggleSectionViewMenuItem, &QAction::triggered, ToggleSectionViewCommand, &QAction::trigger);
  sectionViewMenuItemSeparatorTop = MakeMenuSeparator(toolbarMenuFlyout, "sectionViewMenuItemSeparatorTop");
  snapButtonMenuItem = MakeMenuItem(toolbarMenuFlyout, "snapButtonMenuItem", "TitleBar.Actions.Modeling.OpenSnapMenu.Menu.Win");
  connect(snapButtonMenuItem, &QAction::triggered, SnapButtonCommand, &QAction::trigger);
  visualizationCaptureMenuItem = MakeMenuItem(toolbarMenuFlyout, "visualizationCaptureMenuItem", "Visualization.Snapshot.title");
  connect(visualizationCaptureMenuItem, &QAction::triggered, CaptureVisualizationCommand, &QAction::trigger);
  toggleVisualizationPropertiesSidebarMenuItem = Named(toolbarMenuFlyout->addAction(QString()), "toggleVisualizationPropertiesSidebarMenuItem");
  connect(toggleVisualizationPropertiesSidebarMenuItem, &QAction::triggered, TogglePropertiesSidebarCommand, &QAction::trigger);
  viewsButtonMenuItem = MakeMenuItem(toolbarMenuFlyout, "viewsButtonMenuItem", "TitleBar.Actions.Modeling.ViewsMenu.Menu.Win");
  connect(viewsButtonMenuItem, &QAction::triggered, ViewMenuCommand, &QAction::trigger);
  unitsButtonMenuItem = MakeMenuItem(toolbarMenuFlyout, "unitsButtonMenuItem", "TitleBar.Actions.Modeling.UnitsMenu.Menu.Win");
  connect(unitsButtonMenuItem, &QAction::triggered, UnitsMenuCommand, &QAction::trigger);
  sectionViewMenuItemSeparatorBottom = MakeMenuSeparator(toolbarMenuFlyout, "sectionViewMenuItemSeparatorBottom");
  // The object names of import, export and settings differ from their fields, so a search by name
  // has to use "ImportButton", "ExportButton" and "EditorPage_SettingsButton".
  importMenuItem = MakeMenuItem(toolbarMenuFlyout, "ImportButton", "ImportExport.Import.title");
  // The click does not open a file itself: OnImportButtonClick asks the command store to perform
  // the import command, and does nothing if there is no store.
  connect(importMenuItem, &QAction::triggered, this, [this] { OnImportButtonClick(); });
  exportMenuItem = MakeMenuItem(toolbarMenuFlyout, "ExportButton", "ImportExport.Export.title");
  connect(exportMenuItem, &QAction::triggered, this, [this] { OnExportClicked(); });
  settingsMenuItem = MakeMenuItem(toolbarMenuFlyout, "EditorPage_SettingsButton", "Dashboard.Settings.title");
  connect(settingsMenuItem, &QAction::triggered, this, [this] { OnSettingsClicked(); });
}

void EditorPage::BuildHelpMenu() {
  helpMenuFlyout = Named(new QMenu(this), "helpMenuFlyout");
  connect(helpMenuFlyout, &QMenu::aboutToShow, this, [this] { OnHelpMenuFlyoutOpening(); });
  // Creates an item, stores it in the given field and connects it to a method of the page. The
  // inner lambda copies the handler pointer because it runs long after this helper's parameters
  // are gone; the field reference is used only during the call.
  auto item = [this](QAction*& field, const char* name, const char* key, void (EditorPage::*handler)()) {
    field = MakeMenuItem(helpMenuFlyout, name, key);
    connect(field, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  item(manualMenuItem, "manualMenuItem", "Menubar.Help.help", &EditorPage::OnManualClicked);
  item(keyboardShortcutsMenuItem, "keyboardShortcutsMenuItem", "Menubar.Help.keyboardShortcuts", &EditorPage::OnKeyboardShortcutsClicked);
  item(ViewNavShortcuts, "ViewNavShortcuts", "Menubar.Help.ViewNavigation.Win", &EditorPage::OnNavigationShortcutsClicked);
  item(modelingIntroMenuItem, "modelingIntroMenuItem", "Menubar.Help.modelingIntro", &EditorPage::OnIntroToModelingButtonClicked);
  item(tutorialsMenuItem, "tutorialsMenuItem", "Menubar.Help.tutorials", &EditorPage::OnTutorialsClicked);
  item(workflowsMenuItem, "workflowsMenuItem", "Menubar.Help.webinars", &EditorPage::OnWorkflowsClicked);
  // Leads to the same search as the title bar's button, but hides this menu first and reports the
  // help menu as the place it was opened from.
  item(searchCommandsMenuItem, "searchCommandsMenuItem", "Overlay.HelpMenu.Buttons.searchCommands", &EditorPage::OnSearchCommandsClicked);
  item(storiesMenuItem, "storiesMenuItem", "Menubar.Help.stories", &EditorPage::OnStoriesClicked);
  item(forumMenuItem, "forumMenuItem", "Menubar.Help.forum", &EditorPage::OnForumClicked);
  item(contactSupportMenuItem, "contactSupportMenuItem", "Overlay.HelpMenu.Buttons.prioritySupport", &EditorPage::OnContactSupportClicked);
}

// Takes out the items for section view, snapping, views, units and command search. Nothing is
// deleted, so the bindings can go on using the fields. Both menus and bars must have been built
// before.
void EditorPage::RemoveMenuBarItemsOfTheNewSideMenu() {
  // removeAction only takes an item off the menu. The action still belongs to the menu as its
  // parent object, so the pointers stay valid.
  for (QAction* item : {toggleSectionViewMenuItem, sectionViewMenuItemSeparatorTop, snapButtonMenuItem, viewsButtonMenuItem,
                        unitsButtonMenuItem})
    toolbarMenuFlyout->removeAction(item);
  // The elements stay the page's (the bindings still set them), in a holder that is never shown.
  auto* removed = Named(new QWidget(this), "removedFromMenuBar");
  // A child of a hidden widget is not displayed even when it is set visible. The bindings can
  // therefore keep calling setVisible on the separators without bringing them back.
  removed->hide();
  // The casts give the list a single element type, since the buttons and the separators are
  // declared with different ones.
  for (QWidget* element : {static_cast<QWidget*>(toggleSectionViewButton), static_cast<QWidget*>(snapButton), snapViewsSeparator,
                           static_cast<QWidget*>(viewsButton), viewsSeparator, static_cast<QWidget*>(unitsButton),
                           unitsAndDrawingsSeparator, static_cast<QWidget*>(searchButton)})
    element->setParent(removed);
}

void EditorPage::InitializeBindings() {
  // The handlers below keep a reference to this view model object and do not look it up again. If
  // _editorPageVM were given another object, the bindings would have to be made anew. Properties
  // are named by strings, so the compiler does not notice a renamed one.
  auto& vm = *_editorPageVM;
  auto& page = *_properties;
  // Read once and copied into updateSpaces. A change of the preference does not reach the menu bar
  // until the bindings are set up again.
  const bool newSideMenuDisabled = !Preferences::UserPreferences::NewSideMenuEnabled();
  auto show = [](QAction* action, bool visible) { action->setVisible(visible); };

  _bindings.Bind(page, "CanGoBack", [this] {
    titleBarControl->SetIsBackButtonEnabled(CanGoBack());
    // These three help items follow the same condition as the back button and are greyed out
    // whenever the page cannot go back.
    for (auto* item : {tutorialsMenuItem, workflowsMenuItem, storiesMenuItem}) item->setEnabled(CanGoBack());
  });
  _bindings.Bind(page, "IsNavigationBarEnabled", [this] {
    // Disabling a bar disables its buttons with it. Qt remembers a button that was disabled on its
    // own, so enabling the bar again does not enable that one by mistake.
    for (auto* bar : {leftMenuCommandBar, middleMenuCommandBar, rightMenuCommandBar}) bar->setEnabled(IsNavigationBarEnabled());
  });

  // The menu bar by the active editor, visualization and the middle bar's room.
  auto updateSpaces = [this, &vm, show, newSideMenuDisabled] {
    // The visibilities depend on several values at once, so any change recomputes the whole set
    // from fresh values instead of adjusting single items.
    const EditorType editor = vm.ActiveEditor();
    const bool visualization = vm.IsInVisualization();
    const bool middleHidden = IsMiddleMenuAreaHidden();
    show(OpenSharingMenuCommand, IsInModelSpace(editor));
    const bool modelNotVisualization = IsInModelSpaceAndNotInVisualization(editor, visualization);
    show(ToggleSectionViewCommand, modelNotVisualization);
    show(SnapButtonCommand, modelNotVisualization);
    snapViewsSeparator->setVisible(modelNotVisualization);
    // Views and sharing are judged by the editor alone and stay visible in visualization, while
    // section view, snapping and units are hidden there.
    show(ViewMenuCommand, IsInModelSpace(editor));
    viewsSeparator->setVisible(IsInModelSpace(editor));
    // With the new side menu on, this is false whatever the editor shows, and so is the visibility
    // of the matching item in the More menu.
    show(CaptureVisualizationCommand, visualization && newSideMenuDisabled);
    show(TogglePropertiesSidebarCommand, vm.HasPropertiesSidebar() && newSideMenuDisabled);
    show(UnitsMenuCommand, modelNotVisualization);
    show(DrawingsExportCommand, GetDrawingsVisibility(editor));
    unitsAndDrawingsSeparator->setVisible(IsInModelSpace(editor));
    const bool moreMenuModel = IsInModelSpaceMoreMenuAndNotInVisualization(editor, middleHidden, visualization);
    show(toggleSectionViewMenuItem, moreMenuModel);
    show(sectionViewMenuItemSeparatorTop, moreMenuModel);
    show(snapButtonMenuItem, moreMenuModel);
    // Needs three things together: no room in the middle, visualization active and the new side
    // menu off. With the middle bar visible, the item is hidden and only the bar's own command is
    // offered.
    show(visualizationCaptureMenuItem, middleHidden && visualization && newSideMenuDisabled);
    show(toggleVisualizationPropertiesSidebarMenuItem, middleHidden && vm.HasPropertiesSidebar() && newSideMenuDisabled);
    show(viewsButtonMenuItem, IsInModelSpaceMoreMenu(editor, middleHidden));
    show(unitsButtonMenuItem, moreMenuModel);
    show(sectionViewMenuItemSeparatorBottom, middleHidden);
  };
  // PropertiesSidebarVM is listed although updateSpaces reads only HasPropertiesSidebar, so
  // replacing the sidebar's view model refreshes the bar as well.
  for (const char* name : {"ActiveEditor", "IsInVisualization", "HasPropertiesSidebar", "PropertiesSidebarVM"})
    _bindings.Bind(vm, name, updateSpaces);
  _bindings.Bind(page, "IsMiddleMenuAreaHidden", updateSpaces);

  _bindings.Bind(vm, "IsSectionViewButtonEnabled", [this, &vm] {
    // The menu item is an action of its own that merely triggers the command, so it does not take
    // over the command's enabled state; both have to be set.
    ToggleSectionViewCommand->setEnabled(vm.IsSectionViewButtonEnabled());
    toggleSectionViewMenuItem->setEnabled(vm.IsSectionViewButtonEnabled());
  });
  // setChecked does not emit triggered, so showing the state here cannot start another toggle of
  // the section view.
  _bindings.Bind(vm, "IsSectionViewTurnedOn", [this, &vm] { toggleSectionViewMenuItem->setChecked(vm.IsSectionViewTurnedOn()); });
  _bindings.Bind(vm, "IsSnappingButtonEnabled", [this, &vm] { snapButtonMenuItem->setEnabled(vm.IsSnappingButtonEnabled()); });
  _bindings.Bind(vm, "CanCreateVisualizationSnapshot",
                 [this, &vm] { CaptureVisualizationCommand->setEnabled(vm.CanCreateVisualizationSnapshot()); });
  _bindings.Bind(vm, "IsGridLocked", [this, &vm] { gridLockIcon->setVisible(vm.IsGridLocked()); });
  // A missing scale text empties the label, so the previous scale does not stay on display.
  _bindings.Bind(vm, "GridScaleText", [this, &vm] { gridScaleText->setText(QString::fromStdString(vm.GridScaleText().value_or(""))); });
  // The state is set on the command behind the button. This relies on the button having a default
  // action, which is used without a null check.
  _bindings.Bind(vm, "IsItemsButtonEnabled", [this, &vm] { itemsButton->defaultAction()->setEnabled(vm.IsItemsButtonEnabled()); });
  _bindings.Bind(vm, "IsToggleItemsMenuButtonVisible",
                 [this, &vm] { itemsButton->defaultAction()->setVisible(vm.IsToggleItemsMenuButtonVisible()); });
  _bindings.Bind(vm, "IsSyncButtonEnabled", [this, &vm] { SyncButton->defaultAction()->setEnabled(vm.IsSyncButtonEnabled()); });
  _bindings.Bind(vm, "ShouldShowSyncButton", [this, &vm] {
    SyncButton->defaultAction()->setVisible(vm.ShouldShowSyncButton());
    // The popup is separate from its button and would otherwise stay open after the button has
    // gone.
    if (!vm.ShouldShowSyncButton()) SyncMenuFlyout->Close();
  });
  // Follows the property and also the two named properties of the view model it holds, so the menu
  // and the badge on the button are updated from the same object.
  _bindings.Follow(vm, "SyncMenuVM", [&vm] { return vm.SyncMenuVM(); }, {"BadgeIconKey", "ShouldAnimateIcon"},
                   [this](const std::shared_ptr<Sync::SyncMenuViewModel>& menu) {
                     SyncMenu->SetViewModel(menu);
                     Sync::ShowSyncBadge(syncIcon, menu.get());
                   });
  // Undo and redo as the active editor's overlay offers them, followed again when it changes.
  _bindings.Follow(vm, "ActiveOverlayVM", [&vm] { return vm.ActiveOverlayVM(); }, {"CanUndo", "CanRedo"},
                   [this](const auto& active) {
                     // Without an active overlay there is nothing to undo or redo, and both
                     // commands are disabled.
                     undoButton->defaultAction()->setEnabled(active && active->CanUndo());
                     redoButton->defaultAction()->setEnabled(active && active->CanRedo());
                   });
  // The same flag makes HandleImportFileAsync drop a file from outside, so the menu item and that
  // path agree on when import is possible.
  _bindings.Bind(vm, "IsImportEnabled", [this, &vm] { importMenuItem->setEnabled(vm.IsImportEnabled()); });
  _bindings.Bind(vm, "IsExportEnabled", [this, &vm] { exportMenuItem->setEnabled(vm.IsExportEnabled()); });
  _bindings.Bind(vm, "IsIntroToModelingEnabled", [this, &vm] { modelingIntroMenuItem->setEnabled(vm.IsIntroToModelingEnabled()); });
  _bindings.Bind(vm, "SharingVM", [this, &vm] { sharingOverlay->SetDataContext(vm.SharingVM()); });

  // Dimmed while the kernel is busy, an indeterminate load runs or the page goes back.
  auto busy = [this, &vm] {
    // Any one of the three states can change while another still holds, so the result is worked
    // out from all three each time.
    kernelBusyOverlay->setVisible(GetIndeterminateLoadingProgressIndicatorVisibility(
        vm.IsKernelBusy(), vm.IsIndeterminateLoadingInProgress(), vm.IsNavigatingBack()));
    // tutorialModeGrid and the loading picture can lie above the dimming because they are created
    // later, so it is moved to the front whenever it is updated while visible.
    if (kernelBusyOverlay->isVisible()) kernelBusyOverlay->raise();
  };
  for (const char* name : {"IsKernelBusy", "IsIndeterminateLoadingInProgress", "IsNavigatingBack"}) _bindings.Bind(vm, name, busy);

  BindSidebars();
  BindNewSideMenus();

  // The loading picture exists only while a design loads.
  auto tracker = vm.ProgressTracker();
  _bindings.Bind(tracker, {"LoadingWorkspaceInfo", "WorkspaceLoadingProgress", "CanCancelLoading"},
                 [this] { UpdateLoadingOverlay(); });
}

// Runs on a change of any of the three tracker properties bound above, and can be repeated: the
// first call during a load creates the picture, later ones refresh it, and a call after the load
// removes it. With nothing loading and no picture, it changes nothing.
void EditorPage::UpdateLoadingOverlay() {
  const auto& tracker = *_editorPageVM->ProgressTracker();
  if (!tracker.IsLoadingWorkspace()) {
    // The subscription belongs to an event of the overlay, so it is released before the overlay is
    // deleted.
    _loadingOverlayCancel.Reset();
    delete loadingOverlay;
    // The pointer must be cleared, as the next load decides by it whether to create a new overlay.
    loadingOverlay = nullptr;
    return;
  }
  if (!loadingOverlay) {
    loadingOverlay = Named(new UI::Controls::LoadingOverlayControl(rootGrid), "loadingOverlay");
    // The cast relies on InitializeComponent giving rootGrid a QGridLayout; another kind of layout
    // there would break this line.
    static_cast<QGridLayout*>(rootGrid->layout())->addWidget(loadingOverlay, 1, 0, 2, 1);
    loadingOverlay->SetCancelButtonText(Tr("General.cancel").toStdString());
    _loadingOverlayCancel = loadingOverlay->CancelClicked.Subscribe([this] { _editorPageVM->CancelLoading(); });
    // A widget added to a parent that is already on screen starts hidden, so it has to be shown
    // explicitly.
    loadingOverlay->show();
  }
  loadingOverlay->SetIsCancelButtonVisible(tracker.CanCancelLoading());
  // The busy dimming raises itself too, and whichever was raised last lies on top. Raising on each
  // refresh brings the picture and its cancel button back to the front.
  loadingOverlay->raise();
  if (const auto& info = tracker.LoadingWorkspaceInfo()) {
    // Missing texts are set as empty, so that those of an earlier info do not remain.
    loadingOverlay->SetTitle(info->Title.value_or(""));
    loadingOverlay->SetDescription(info->Description.value_or(""));
    loadingOverlay->SetProgressPresentation(info->ProgressPresentation);
    // Without a project ID the background stays as it was. ImportToCurrentWorkspaceAsync puts the
    // current project's ID into its info, so such an import can show that design's thumbnail; a
    // project without a thumbnail gets an empty image path.
    if (info->ProjectID) loadingOverlay->SetBackgroundImage(GetWorkspaceThumbnail(info->ProjectID).value_or(""));
  }
  // Set outside the check for the info, so progress is shown even when there is no title or
  // description yet.
  loadingOverlay->SetProgressState(tracker.WorkspaceLoadingProgress());
}

}  // namespace Korvane::Editor
