/*
 * Builds the sharing popover: a menu with two tab buttons above a stacked frame that holds one
 * page at a time. SharingMenu creates a new page for each navigation and hands it the view model
 * or the export callback before the page is put in the frame. ShareTab copies view model
 * properties into its widgets through bindings and sends clicks, copies and access choices back to
 * the view model. Its date subscription, drawings switch connection and update timer run from show
 * to hide, while the bindings last until the next view model or destruction. The view model must
 * therefore be set before ShareTab is shown, or the show does no setup.
 */
#include "Korvane/Sharing/SharingMenu.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "Korvane/Overlay/PopoverCard.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"

namespace Korvane::Sharing {

using Platform::UI::ShowIf;
using Platform::UI::Tr;

namespace {

// Returns the widget with its own type, so a widget can be created, named and assigned to a typed
// member in one expression.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* Label(QWidget* parent, const QString& text = {}, const char* name = "") {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);  // titles, links and codes are text, never markup
  if (*name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

// A read-only line whose whole text a tap selects.
QLineEdit* SelectableText(QWidget* parent, const char* name) {
  auto* text = Named(new QLineEdit(parent), name);
  text->setReadOnly(true);
  text->setFrame(false);
  return text;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A line edit shows the end of a text set in it; an address too long for the field then lost its
// beginning, the part that says where it leads.
void ShowFromStart(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setCursorPosition(0);
}

// A button's caption: an "&" in the text is a character, not a shortcut mark.
QString Caption(const char* key) { return Tr(key).replace('&', QStringLiteral("&&")); }

// Two overlapping sheets, the copy buttons' icon where the theme has none.
QIcon CopyIcon() {
  // fromTheme gives a null icon when the theme has no such entry, and the drawing below takes
  // over.
  QIcon themed = QIcon::fromTheme("edit-copy");
  if (!themed.isNull()) return themed;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(QColor(0x60, 0x64, 0x6c), 1.2));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(5.5, 1.5, 9, 10), 1.5, 1.5);
  // Drawn second with a white fill, so this sheet looks like the front one. The back sheet spans x
  // 5.5 to 14.5 and y 1.5 to 11.5, this one x 1.5 to 10.5 and y 4.5 to 14.5, so it covers x 5.5 to
  // 10.5 and y 4.5 to 11.5.
  painter.drawRoundedRect(QRectF(1.5, 4.5, 9, 10), 1.5, 1.5);
  return QIcon(pixmap);
}

}  // namespace

// ---- ShareTab ----

ShareTab::ShareTab(QWidget* parent) : QWidget(parent) {
  setObjectName("ShareTab");
  auto* layout = new QVBoxLayout(this);
  auto* title = Label(this, Tr("Overlay.Share.Title"), "TabTitle");
  // Bind finds this label again by its object name, as it does BadgeText below, because neither
  // has a member. A changed name here must change there too, or the badge stays empty.
  auto* titleBadge = Label(this, {}, "TitleBadgeText");
  auto* head = new QHBoxLayout;
  head->addWidget(title, 1);
  head->addWidget(titleBadge);
  layout->addLayout(head);

  // Both panels sit in the same layout, and the IsInInfoState binding shows one and hides the
  // other.
  SharingPanel = Named(new QWidget(this), "SharingPanel");
  InfoPanel = Named(new QWidget(this), "InfoPanel");
  layout->addWidget(SharingPanel);
  layout->addWidget(InfoPanel);

  // The info state.
  auto* info = new QVBoxLayout(InfoPanel);
  EarlyAccessBadge = Named(new QWidget(InfoPanel), "EarlyAccessBadge");
  auto* badge = new QHBoxLayout(EarlyAccessBadge);
  auto* badgeText = Label(EarlyAccessBadge, {}, "BadgeText");
  badge->addWidget(badgeText);
  InfoTitle = Label(InfoPanel, {}, "InfoTitle");
  InfoFirstLine = Label(InfoPanel, {}, "InfoFirstLine");
  InfoSecondLine = Label(InfoPanel, {}, "InfoSecondLine");
  InfoButton = Named(new QPushButton(InfoPanel), "InfoButton");
  InfoProgress = Label(InfoPanel, Tr("Overlay.Share.CreateLink.finishingUp"), "InfoProgress");
  InfoFailure = Label(InfoPanel, {}, "InfoFailure");
  // The order of this list is the order on screen from top to bottom. The casts give its elements
  // one common type, which the braced list needs.
  for (QWidget* w : {static_cast<QWidget*>(EarlyAccessBadge), static_cast<QWidget*>(InfoTitle),
                     static_cast<QWidget*>(InfoFirstLine), static_cast<QWidget*>(InfoSecondLine),
                     static_cast<QWidget*>(InfoButton), static_cast<QWidget*>(InfoProgress),
                     static_cast<QWidget*>(InfoFailure)})
    info->addWidget(w);

  // The sharing controls.
  auto* sharing = new QVBoxLayout(SharingPanel);
  URLTextBlock = SelectableText(SharingPanel, "URLTextBlock");
  LinkCopiedNote = Named(new QWidget(SharingPanel), "LinkCopiedNote");
  (new QHBoxLayout(LinkCopiedNote))->addWidget(Label(LinkCopiedNote, Tr("Overlay.Share.linkCopied.Win")));
  CopyURLButton = Named(new QPushButton(CopyIcon(), QString(), SharingPanel), "CopyURLButton");
  auto* linkRow = new QHBoxLayout;
  // The field and its note have the same stretch and are shown in turn, so the note takes over the
  // field's space and the copy button keeps its place.
  linkRow->addWidget(URLTextBlock, 1);
  linkRow->addWidget(LinkCopiedNote, 1);
  linkRow->addWidget(CopyURLButton);
  sharing->addLayout(linkRow);

  PublishButton = Named(new QPushButton(Caption("Overlay.Share.publishChanges"), SharingPanel), "PublishButton");
  Footer = Label(SharingPanel, {}, "Footer");
  FooterFailure = Label(SharingPanel, {}, "FooterFailure");
  UnpublishButton = Named(new QPushButton(Caption("Overlay.Share.stopSharing"), SharingPanel), "UnpublishButton");
  UnpublishFailure = Label(SharingPanel, {}, "UnpublishFailure");
  for (QWidget* w : {static_cast<QWidget*>(PublishButton), static_cast<QWidget*>(Footer),
                     static_cast<QWidget*>(FooterFailure), static_cast<QWidget*>(UnpublishButton),
                     static_cast<QWidget*>(UnpublishFailure)})
    sharing->addWidget(w);

  sharing->addWidget(Label(SharingPanel, Tr("Overlay.Share.Embedding.title")));
  sharing->addWidget(Label(SharingPanel, Tr("Overlay.Share.Embedding.description")));
  EmbedCodeTextBlock = SelectableText(SharingPanel, "EmbedCodeTextBlock");
  EmbedCopiedNote = Named(new QWidget(SharingPanel), "EmbedCopiedNote");
  (new QHBoxLayout(EmbedCopiedNote))->addWidget(Label(EmbedCopiedNote, Tr("Overlay.Share.copied.Win")));
  CopyEmbedButton = Named(new QPushButton(CopyIcon(), QString(), SharingPanel), "CopyEmbedButton");
  auto* embedRow = new QHBoxLayout;
  embedRow->addWidget(EmbedCodeTextBlock, 1);
  embedRow->addWidget(EmbedCopiedNote, 1);
  embedRow->addWidget(CopyEmbedButton);
  sharing->addLayout(embedRow);

  sharing->addWidget(Label(SharingPanel, Tr("Overlay.Share.Options.title")));
  CurrentOption = Label(SharingPanel, {}, "CurrentOption");
  sharing->addWidget(CurrentOption);
  auto* toggleRow = new QHBoxLayout;
  toggleRow->addWidget(Label(SharingPanel, Tr("Overlay.Share.Options.Drawings.toggleTitle")), 1);
  DisplayDrawingsToggle = Named(new Platform::UI::ToggleSwitch(SharingPanel), "DisplayDrawingsToggle");
  toggleRow->addWidget(DisplayDrawingsToggle);
  sharing->addLayout(toggleRow);
  DrawingsInfo = Label(SharingPanel, Tr("Overlay.Share.Options.Drawings.infoText"), "DrawingsInfo");
  DrawingsFailure = Label(SharingPanel, {}, "DrawingsFailure");
  sharing->addWidget(DrawingsInfo);
  sharing->addWidget(DrawingsFailure);

  sharing->addWidget(Label(SharingPanel, Tr("Overlay.Share.LinkAccess.title")));
  CurrentAccess = Label(SharingPanel, {}, "CurrentAccess");
  sharing->addWidget(CurrentAccess);
  sharing->addWidget(Label(SharingPanel, Tr("Overlay.Share.LinkAccess.AccessType.title")));
  AccessSelector = Named(new QComboBox(SharingPanel), "AccessSelector");
  // The order of the entries is a contract: OnAccessTypeSelectionChanged takes index 0 for the
  // link and any other for the password, and SelectedAccessTypeIndex is applied as an index. The
  // first entry becomes current as it is added, which goes unheard because the selection signal is
  // connected further down.
  AccessSelector->addItem(Tr("Overlay.Share.LinkAccess.AccessType.AnyoneWithTheLink.title"));
  AccessSelector->addItem(Tr("Overlay.Share.LinkAccess.AccessType.AnyoneWithThePassword.title"));
  sharing->addWidget(AccessSelector);
  PasswordChangeButton = Named(
      new QPushButton(Caption("Overlay.Share.LinkAccess.AccessType.AnyoneWithThePassword.Change.buttonTitle"), SharingPanel),
      "PasswordChangeButton");
  PasswordSetGrid = Named(new QWidget(SharingPanel), "PasswordSetGrid");
  auto* passwordRow = new QHBoxLayout(PasswordSetGrid);
  PasswordSetBox = Named(new QLineEdit(PasswordSetGrid), "PasswordSetBox");
  PasswordSetBox->setEchoMode(QLineEdit::Password);
  PasswordSetBox->setPlaceholderText(Tr("Overlay.Share.LinkAccess.AccessType.AnyoneWithThePassword.placeholder"));
  PasswordSetButton = Named(
      new QPushButton(Caption("Overlay.Share.LinkAccess.AccessType.AnyoneWithThePassword.Set.buttonTitle.Win"), PasswordSetGrid),
      "PasswordSetButton");
  passwordRow->addWidget(PasswordSetBox, 1);
  passwordRow->addWidget(PasswordSetButton);
  AccessFailure = Label(SharingPanel, {}, "AccessFailure");
  sharing->addWidget(PasswordChangeButton);
  sharing->addWidget(PasswordSetGrid);
  sharing->addWidget(AccessFailure);
  // Matches the starting selection, index 0, for which neither password control is shown. The two
  // notes wait for a copy.
  PasswordChangeButton->hide();
  PasswordSetGrid->hide();
  LinkCopiedNote->hide();
  EmbedCopiedNote->hide();

  UpdateTimer = Named(new QTimer(this), "UpdateTimer");
  UpdateTimer->setSingleShot(true);
  connect(UpdateTimer, &QTimer::timeout, this, [this] {
    UpdateTimer->stop();
    if (_viewModel) _viewModel->Update();
  });
  connect(InfoButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->HandleInfoButtonAction();
  });
  connect(PublishButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->Publish();
  });
  connect(UnpublishButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->Unpublish();
  });
  // currentIndexChanged fires for changes made by code as well as by the user; the handler tells
  // them apart by _showingViewModelAccess.
  connect(AccessSelector, &QComboBox::currentIndexChanged, this, [this](int index) { OnAccessTypeSelectionChanged(index); });
  connect(PasswordChangeButton, &QPushButton::clicked, this, [this] { PreparePasswordSet(); });
  // Keeps the set button usable just while the box holds text. This follows changes of the text,
  // so PreparePasswordSet has to set the first state itself.
  connect(PasswordSetBox, &QLineEdit::textChanged, this,
          [this](const QString& text) { PasswordSetButton->setEnabled(!text.isEmpty()); });
  connect(PasswordSetButton, &QPushButton::clicked, this, [this] { OnPasswordSetButtonClicked(); });
  connect(CopyURLButton, &QPushButton::clicked, this, [this] { OnCopy(false); });
  connect(CopyEmbedButton, &QPushButton::clicked, this, [this] { OnCopy(true); });
  // A tap selects the whole link or code; the code's selection is counted.
  connect(URLTextBlock, &QLineEdit::cursorPositionChanged, this, [this] {
    // selectAll moves the cursor and can raise this signal again; comparing the selection with the
    // whole text ends that second round. The focus test leaves the field alone when ShowFromStart
    // moves the cursor while the user is elsewhere.
    if (URLTextBlock->hasFocus() && URLTextBlock->selectedText() != URLTextBlock->text()) URLTextBlock->selectAll();
  });
  connect(EmbedCodeTextBlock, &QLineEdit::cursorPositionChanged, this, [this] {
    // The same test also keeps the count right: the signal caused by selectAll finds everything
    // selected and returns before TrackEmbedCodeSelected, so one tap counts once.
    if (!EmbedCodeTextBlock->hasFocus() || EmbedCodeTextBlock->selectedText() == EmbedCodeTextBlock->text()) return;
    EmbedCodeTextBlock->selectAll();
    if (_viewModel) _viewModel->TrackEmbedCodeSelected();
  });
  (void)badgeText;
  (void)titleBadge;
}

// Ends the bindings while the widgets they write to still exist; Qt deletes the child widgets
// later, in the QWidget base destructor.
ShareTab::~ShareTab() { _bindings.Reset(); }

QString ShareTab::GetCurrentSharingOptionText(bool isDisplayDrawingsEnabled) {
  return Tr(isDisplayDrawingsEnabled ? "Overlay.Share.Options.modelWithDrawings" : "Overlay.Share.Options.modelOnly");
}

// The old bindings go first, because their handlers read _viewModel when they run and would
// otherwise meet the new one, or null. Passing null leaves the tab unbound.
void ShareTab::OnNavigatedTo(std::shared_ptr<SharingViewModel> viewModel) {
  _bindings.Reset();
  _viewModel = std::move(viewModel);
  if (_viewModel) Bind();
}

// Each handler captures this and reads the view model afresh when it runs, so it shows current
// values, not those at binding time. A property name must match the one the view model reports.
// Where several names share a handler, a change to one refreshes the whole group, which keeps a
// text and its visibility in step.
void ShareTab::Bind() {
  auto& vm = _viewModel;
  auto text = [](QLabel* label, const std::string& value) { label->setText(Q(value)); };
  _bindings.Bind(vm, "IsInInfoState", [this] {
    ShowIf(SharingPanel, !_viewModel->IsInInfoState());
    ShowIf(InfoPanel, _viewModel->IsInInfoState());
  });
  _bindings.Bind(vm, {"InfoButtonTitle", "ShouldShowInfoButton"}, [this] {
    // This caption comes from the view model and not through Caption, so its "&" is doubled here:
    // "A & B" is set as "A && B" and shown as "A & B".
    InfoButton->setText(Q(_viewModel->InfoButtonTitle()).replace(QChar('&'), QStringLiteral("&&")));
    ShowIf(InfoButton, _viewModel->ShouldShowInfoButton());
  });
  _bindings.Bind(vm, "ShouldShowInfoProgress", [this] { ShowIf(InfoProgress, _viewModel->ShouldShowInfoProgress()); });
  _bindings.Bind(vm, {"PublishFailureText", "ShouldShowPublishFailureText"}, [this, text] {
    // The failure has a label in each panel, and since one panel is visible at a time the user
    // sees it once. In the sharing panel it takes the place of the footer.
    text(InfoFailure, _viewModel->PublishFailureText());
    text(FooterFailure, _viewModel->PublishFailureText());
    ShowIf(InfoFailure, _viewModel->ShouldShowPublishFailureText());
    ShowIf(FooterFailure, _viewModel->ShouldShowPublishFailureText());
    ShowIf(Footer, !_viewModel->ShouldShowPublishFailureText());
  });
  _bindings.Bind(vm, "ShouldDisplayEarlyAccessBadge",
                 [this] { ShowIf(EarlyAccessBadge, _viewModel->ShouldDisplayEarlyAccessBadge()); });
  // Visibility has no property name of its own in this binding; it is read again whenever the
  // title is reported. The two message lines below work the same way.
  _bindings.Bind(vm, "InfoTitle", [this, text] {
    text(InfoTitle, _viewModel->InfoTitle());
    ShowIf(InfoTitle, _viewModel->IsInfoTitleVisible());
  });
  _bindings.Bind(vm, "InfoMessageFirstLine", [this, text] {
    text(InfoFirstLine, _viewModel->InfoMessageFirstLine());
    ShowIf(InfoFirstLine, _viewModel->IsInfoMessageFirstLineVisible());
  });
  _bindings.Bind(vm, "InfoMessageSecondLine", [this, text] {
    text(InfoSecondLine, _viewModel->InfoMessageSecondLine());
    ShowIf(InfoSecondLine, _viewModel->IsInfoMessageSecondLineVisible());
  });
  // Set once per Bind and not bound, so a later change of this text would not reach the badges.
  if (auto* badge = findChild<QLabel*>("BadgeText")) badge->setText(Q(vm->EarlyAccessText()));
  if (auto* badge = findChild<QLabel*>("TitleBadgeText")) badge->setText(Q(vm->EarlyAccessText()));
  _bindings.Bind(vm, "PublishedFooterText", [this, text] { text(Footer, _viewModel->PublishedFooterText()); });
  _bindings.Bind(vm, "UnpublishFailureText", [this, text] {
    text(UnpublishFailure, _viewModel->UnpublishFailureText());
    ShowIf(UnpublishFailure, _viewModel->ShouldShowUnpublishFailureText());
  });
  _bindings.Bind(vm, "EmbedCode", [this] { ShowFromStart(EmbedCodeTextBlock, Q(_viewModel->EmbedCode())); });
  _bindings.Bind(vm, "URL", [this] { ShowFromStart(URLTextBlock, Q(_viewModel->URL())); });
  _bindings.Bind(vm, "IsDisplayDrawingsEnabled", [this] {
    CurrentOption->setText(GetCurrentSharingOptionText(_viewModel->IsDisplayDrawingsEnabled()));
    // The engine's own report: shown, not sent back (the switch tells the engine on a click only).
    DisplayDrawingsToggle->SetIsOn(_viewModel->IsDisplayDrawingsEnabled());
  });
  _bindings.Bind(vm, {"ShouldShowSharingOptionInfoText", "SharingOptionUpdateFailureText"}, [this, text] {
    ShowIf(DrawingsInfo, _viewModel->ShouldShowSharingOptionInfoText());
    text(DrawingsFailure, _viewModel->SharingOptionUpdateFailureText());
    ShowIf(DrawingsFailure, _viewModel->ShouldShowSharingOptionUpdateFailureText());
  });
  _bindings.Bind(vm, "CurrentSharingTypeText", [this] { CurrentAccess->setText(Q(_viewModel->CurrentSharingTypeText())); });
  _bindings.Bind(vm, "SelectedAccessTypeIndex", [this] {
    // The view model's own value: shown, not sent back to the engine.
    const bool was = std::exchange(_showingViewModelAccess, true);
    // A changed index runs OnAccessTypeSelectionChanged before this call returns: it still
    // switches the password controls, then stops at the flag. An unchanged index raises no signal
    // and leaves those controls as they are. The flag goes back to its earlier value, not simply
    // to false, so a nested run does not clear it for the outer one.
    AccessSelector->setCurrentIndex(_viewModel->SelectedAccessTypeIndex());
    _showingViewModelAccess = was;
  });
  _bindings.Bind(vm, "AccessTypeUpdateFailureText", [this, text] {
    text(AccessFailure, _viewModel->AccessTypeUpdateFailureText());
    ShowIf(AccessFailure, _viewModel->ShouldShowAccessTypeUpdateFailureText());
  });
  // Locked while busy: everything that sends to the engine but the set-password button.
  _bindings.Bind(vm, "IsSharingInProgress", [this] {
    // The set-password button is left out because its state follows the text in the password box;
    // enabling it here would allow a click with the box empty.
    const bool free = !_viewModel->IsSharingInProgress();
    for (QWidget* w : {static_cast<QWidget*>(InfoButton), static_cast<QWidget*>(PublishButton),
                       static_cast<QWidget*>(UnpublishButton), static_cast<QWidget*>(DisplayDrawingsToggle),
                       static_cast<QWidget*>(AccessSelector), static_cast<QWidget*>(PasswordChangeButton)})
      w->setEnabled(free);
  });
}

void ShareTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A second show without a hide in between must not connect and subscribe again. Without a view
  // model _loaded stays false, so a later show can still do the setup.
  if (_loaded || !_viewModel) return;
  _loaded = true;
  // The clicked signal comes from the user's clicks and not from SetIsOn in the binding, so a
  // state the engine reported is not sent back to it. The connection is kept so that hideEvent can
  // remove it; otherwise each show would add another call per click.
  _toggled = connect(DisplayDrawingsToggle, &QAbstractButton::clicked, this, [this](bool on) {
    if (_viewModel) _viewModel->SetDrawingsDisplay(on);
  });
  // Subscribed before the status request, so that a date change caused by the request arms the
  // timer even if it comes at once.
  _validUntilDateChanged = _viewModel->ValidUntilDateChanged.Subscribe(
      [this](const std::optional<DateTimeOffset>& date) { SetUpTimerForDate(date); });
  _viewModel->RequestSharingStatus();
  _viewModel->TrackSharingDialogOpened();
}

// Undoes showEvent, and the next show sets it up again. The bindings stay, so a hidden tab still
// follows the view model. With _loaded false, a change of the selector updates the controls but is
// not passed on.
void ShareTab::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!_loaded) return;
  _loaded = false;
  disconnect(_toggled);
  _validUntilDateChanged.Reset();
  UpdateTimer->stop();
}

// Sets the password controls first, for every change, then decides whether to tell the view model.
// Index 0 hides both controls. Index 1 shows the change button if a password is already set and
// the entry row if not. Choosing index 1 without a password thus opens the entry row and reports
// the selected type, and the shared state changes later, in OnPasswordSetButtonClicked.
void ShareTab::OnAccessTypeSelectionChanged(int index) {
  const bool withLink = index == 0;
  if (withLink) {
    PasswordChangeButton->hide();
    PasswordSetGrid->hide();
  } else if (_viewModel && _viewModel->IsPasswordProtected()) {
    PasswordChangeButton->show();
    PasswordSetGrid->hide();
  } else {
    PreparePasswordSet();
  }
  // Selections made while the view is built tell nobody; choosing the password tells the engine
  // nothing until a password is set.
  if (!_loaded || !_viewModel || _showingViewModelAccess) return;
  _viewModel->UpdateSelectedAccessType(withLink ? AccessType::AnyoneWithTheLink : AccessType::AnyoneWithThePassword);
  // The link needs no further input, so this choice changes the shared state at once.
  if (withLink) _viewModel->SetViewLinkSharedStateToAnyoneWithLink();
}

void ShareTab::PreparePasswordSet() {
  PasswordChangeButton->hide();
  PasswordSetGrid->show();
  PasswordSetBox->clear();
  // Needed as well as the textChanged handler: clearing a box that is already empty changes no
  // text and raises no signal, so the button could stay enabled.
  PasswordSetButton->setEnabled(false);
}

void ShareTab::OnPasswordSetButtonClicked() {
  PasswordChangeButton->show();
  PasswordSetGrid->hide();
  // Must be read before the box is cleared below. That clear also disables the set button through
  // textChanged.
  const std::string password = PasswordSetBox->text().toStdString();
  // The box does not keep it.
  PasswordSetBox->clear();
  if (_viewModel && !password.empty()) _viewModel->SetViewLinkSharedStateToWithPassword(password);
}

void ShareTab::OnCopy(bool embed) {
  // Without a view model the clipboard keeps its content and no note appears.
  if (!_viewModel) return;
  // Plain text: the link and the embed code are pasted as they read.
  QGuiApplication::clipboard()->setText(Q(embed ? _viewModel->EmbedCode() : _viewModel->URL()));
  if (embed) _viewModel->TrackEmbedCodeCopied();
  SetCopied(embed, true);
  // A timer of its own per copy: a second copy within the note's time does not move the first reset.
  auto* reset = new QTimer(this);
  reset->setObjectName(embed ? "EmbedCopiedReset" : "LinkCopiedReset");
  reset->setSingleShot(true);
  reset->setInterval(kCopiedNoteMs);
  // The timer removes itself with deleteLater because it is still emitting its signal here and
  // must not be destroyed yet. It belongs to the tab, so if the tab goes first the timer goes too
  // and this handler does not run.
  connect(reset, &QTimer::timeout, this, [this, embed, reset] {
    SetCopied(embed, false);
    reset->deleteLater();
  });
  reset->start();
}

// The conditional expression picks the flag to assign to, so link and embed code keep separate
// states and copying one leaves the other's note alone.
void ShareTab::SetCopied(bool embed, bool copied) {
  (embed ? _isCopiedShowingInsteadOfEmbedCode : _isCopiedShowingInsteadOfURL) = copied;
  QWidget* text = embed ? static_cast<QWidget*>(EmbedCodeTextBlock) : static_cast<QWidget*>(URLTextBlock);
  QWidget* note = embed ? EmbedCopiedNote : LinkCopiedNote;
  // The two calls take opposite values, so exactly one of field and note is set visible.
  text->setVisible(!copied);
  note->setVisible(copied);
}

void ShareTab::SetUpTimerForDate(const std::optional<DateTimeOffset>& date) {
  // Stopping first means that a missing or past date also cancels the timer for the earlier date.
  UpdateTimer->stop();
  if (!date) return;
  const std::int64_t ms = date->ToUnixMilliseconds() - DateTimeOffset::Now().ToUnixMilliseconds();
  // With the date at 10,000 ms and now at 7,500 ms the timer is set to 2,500 ms. A date equal to
  // now gives 0 and fires on the next turn of the event loop, while a past date starts nothing.
  if (ms < 0) return;
  UpdateTimer->setInterval(static_cast<int>(ms));
  UpdateTimer->start();
}

// ---- ExportTab ----

ExportTab::ExportTab(QWidget* parent) : QWidget(parent) {
  setObjectName("ExportTab");
  auto* layout = new QVBoxLayout(this);
  Message = Label(this, Tr("Overlay.Share.Export.message"), "Message");
  ExportButton = Named(new QPushButton(Caption("Overlay.Share.Export.buttonTitle"), this), "ExportButton");
  layout->addWidget(Message);
  layout->addWidget(ExportButton);
  layout->addStretch(1);
  connect(ExportButton, &QPushButton::clicked, this, [this] {
    // Calls a copy, so the function being run stays alive even if the call leads to this tab being
    // destroyed. An empty callback makes the click do nothing.
    if (auto click = _exportButtonClick) click();
  });
}

// ---- SharingMenu ----

SharingMenu::SharingMenu(std::shared_ptr<SharingViewModel> viewModel, std::function<void()> exportButtonClick,
                         QWidget* parent)
    : QWidget(parent), _exportButtonClick(std::move(exportButtonClick)), _viewModel(std::move(viewModel)) {
  setObjectName("SharingMenu");
  setMinimumWidth(360);
  auto* layout = new QVBoxLayout(this);
  NavView = Named(new QWidget(this), "NavView");
  auto* items = new QHBoxLayout(NavView);
  ShareMenuItem = Named(new QToolButton(NavView), "ShareMenuItem");
  ShareMenuItem->setText(Caption("Overlay.Share.shareAndEmbedSegment"));
  ExportMenuItem = Named(new QToolButton(NavView), "ExportMenuItem");
  ExportMenuItem->setText(Caption("Overlay.Share.exportSegment"));
  for (auto* item : {ShareMenuItem, ExportMenuItem}) {
    item->setCheckable(true);
    // Works among buttons with the same parent, here NavView: checking one unchecks the other, and
    // a click on the checked one leaves it checked.
    item->setAutoExclusive(true);
    items->addWidget(item);
  }
  // The tab travels as an int in a property, and the click handler below casts it back, so both
  // sides must use the same property name.
  ShareMenuItem->setProperty("tab", static_cast<int>(SharingTab::Share));
  ExportMenuItem->setProperty("tab", static_cast<int>(SharingTab::Export));
  ContentFrame = Named(new QStackedWidget(this), "ContentFrame");
  layout->addWidget(NavView);
  layout->addWidget(ContentFrame, 1);
  for (auto* item : {ShareMenuItem, ExportMenuItem})
    connect(item, &QToolButton::clicked, this,
            [this, item] { NavigateTo(static_cast<SharingTab>(item->property("tab").toInt())); });
}

// Null until the first navigation, because the frame starts empty.
QWidget* SharingMenu::CurrentTab() const { return ContentFrame->currentWidget(); }

// The new page is built before the old one is removed, so an unknown tab value returns with the
// current page untouched. Choosing the tab already shown still replaces its page, which drops
// input such as a half-typed password.
void SharingMenu::NavigateTo(SharingTab tab) {
  QWidget* page = nullptr;
  switch (tab) {
    case SharingTab::Share: {
      auto* share = new ShareTab;
      // Has to come before the page enters the frame: ShareTab does its setup in showEvent and
      // skips it when there is no view model.
      share->OnNavigatedTo(_viewModel);
      page = share;
      break;
    }
    case SharingTab::Export: {
      auto* exportTab = new ExportTab;
      exportTab->OnNavigatedTo(_exportButtonClick);
      page = exportTab;
      break;
    }
    default: return;
  }
  // Each navigation loads its tab afresh; the one left goes.
  while (QWidget* old = ContentFrame->widget(0)) {
    // Taking a page out of the stack does not delete it, so that is done separately. deleteLater
    // waits for the event loop, in case code of the old page is still running. Once the frame is
    // empty, widget(0) gives null and the loop ends.
    ContentFrame->removeWidget(old);
    old->deleteLater();
  }
  // The page was created without a parent; the frame takes ownership of it here.
  ContentFrame->addWidget(page);
  // Checking the menu button after this raises toggled and not clicked, so it does not start
  // another navigation.
  ContentFrame->setCurrentWidget(page);
  (tab == SharingTab::Share ? ShareMenuItem : ExportMenuItem)->setChecked(true);
}

// The popover's host draws no background: without its card the menu's text lay on the 3D view.
void SharingMenu::paintEvent(QPaintEvent*) { Overlay::PaintPopoverCard(*this); }

void SharingMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first show loads the Share tab. Later shows return here and keep the tab that was open.
  if (_loaded) return;
  _loaded = true;
  NavigateTo(SharingTab::Share);
  if (_viewModel) _viewModel->TrackSharingDialogOpened();
}

}  // namespace Korvane::Sharing
