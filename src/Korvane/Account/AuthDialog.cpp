/*
 * Builds the sign-in dialog's panels once and afterwards only toggles their visibility, with
 * ChangeDialogState mapping a state to what is shown. A click starts the StartBrowserAuth
 * coroutine, which obtains an address, has it opened and moves the dialog on to waiting. The
 * outcome does not return through that coroutine: it arrives through the account manager's
 * subscriptions, or through OnRequestingAuthToken and OnAuthFailed. A non-null _loginUser is what
 * makes the dialog hide itself and what lets a non-closable one close.
 */
#include "Korvane/Account/AuthDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/AuthHelper.h"
#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Shell/App.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Account {

namespace {

using Platform::UI::Tr;

QLabel* WrappingLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// Callers pass the Login text key first and the SignUp key second, so the secondary texts simply
// name the opposite flow: for Login the primary button gets the login key and the secondary button
// the sign-up key. A value outside the two cases reaches the throw.
const char* TextBySource(AuthSource source, const char* login, const char* signUp) {
  switch (source) {
    case AuthSource::Login: return login;
    case AuthSource::SignUp: return signUp;
  }
  throw std::invalid_argument("Unknown auth source type");
}

}  // namespace

AuthDialog::AuthDialog(AuthSource authSource, AuthState state, bool isClosable)
    : _isClosable(isClosable), _authSource(authSource) {
  SetTitle(Tr("Account.BrowserAuth.title.Win"));

  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);

  // The four blocks are siblings in one vertical layout. Qt layouts give hidden widgets no space,
  // so showing and hiding them is enough to rearrange the dialog.
  authPanel = new QWidget(content);
  authPanel->setObjectName("authPanel");
  auto* auth = new QVBoxLayout(authPanel);
  auth->setContentsMargins(0, 0, 0, 0);
  auth->addWidget(WrappingLabel(Tr("Account.BrowserAuth.description.Win"), authPanel));
  networkErrorLabel = WrappingLabel(Tr("Account.BrowserAuth.internetConnectionError.Win"), authPanel);
  networkErrorLabel->setObjectName("networkErrorLabel");
  auth->addWidget(networkErrorLabel);
  // The way out of a network error sits with its text.
  TryAgainButton = new QPushButton(Tr("Account.BrowserAuth.tryAgain"), authPanel);
  TryAgainButton->setObjectName("TryAgainButton");
  TryAgainButton->setFlat(true);
  auth->addWidget(TryAgainButton, 0, Qt::AlignLeft);
  // The text depends on _authSource, which the initializer list has already set.
  PrimaryActionButton = new QPushButton(PrimaryActionButtonText(), authPanel);
  PrimaryActionButton->setObjectName("AuthDialog_PrimaryButton");
  PrimaryActionButton->setProperty("accent", true);
  auth->addWidget(PrimaryActionButton);
  layout->addWidget(authPanel);

  authProgressPanel = new QWidget(content);
  authProgressPanel->setObjectName("authProgressPanel");
  auto* progress = new QVBoxLayout(authProgressPanel);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->addWidget(WrappingLabel(Tr("Account.BrowserAuth.loggingIn.Win"), authProgressPanel));
  layout->addWidget(authProgressPanel);

  progressRingGrid = new QWidget(content);
  progressRingGrid->setObjectName("progressRingGrid");
  auto* ring = new QHBoxLayout(progressRingGrid);
  auto* bar = new QProgressBar(progressRingGrid);
  bar->setRange(0, 0);  // busy, no known end
  bar->setTextVisible(false);
  ring->addWidget(bar);
  layout->addWidget(progressRingGrid);

  secondaryActionBlock = new QWidget(content);
  secondaryActionBlock->setObjectName("secondaryActionBlock");
  auto* secondary = new QHBoxLayout(secondaryActionBlock);
  secondary->setContentsMargins(0, 0, 0, 0);
  secondary->addWidget(new QLabel(SecondaryActionQuestion(), secondaryActionBlock));
  SecondaryActionButton = new QPushButton(SecondaryActionButtonText(), secondaryActionBlock);
  SecondaryActionButton->setObjectName("AuthDialog_SecondaryButton");
  SecondaryActionButton->setFlat(true);
  secondary->addWidget(SecondaryActionButton);
  secondary->addStretch(1);
  layout->addWidget(secondaryActionBlock);
  SetContent(content);

  // A dialog that must stay until sign-in gets no cancel button; the Closing handler below
  // enforces the same rule for other ways of closing.
  if (_isClosable) {
    SetSecondaryButtonText(Tr("General.cancel"));
    SetIsSecondaryButtonEnabled(true);
  }

  // Queued: a click may close and delete the dialog.
  connect(PrimaryActionButton, &QPushButton::clicked, this, [this] { StartBrowserAuth(_authSource); }, Qt::QueuedConnection);
  // Starts the opposite flow for this click only. _authSource keeps its value, so the button texts
  // do not swap.
  connect(SecondaryActionButton, &QPushButton::clicked, this,
          [this] { StartBrowserAuth(_authSource == AuthSource::Login ? AuthSource::SignUp : AuthSource::Login); },
          Qt::QueuedConnection);
  // Only returns to the sign-in state; the browser is not opened until the user presses one of the
  // sign-in buttons. Nothing here closes the dialog, so the call need not be queued.
  connect(TryAgainButton, &QPushButton::clicked, this, [this] { ChangeDialogState(AuthDialogState::AuthRequired); });

  // Without a user, a non-closable dialog vetoes the close and returns before Unsubscribe, because
  // it must still hear about a later sign-in. A close that this handler lets through ends the
  // subscriptions.
  Closing.Add([this](Platform::UI::ContentDialogClosingEventArgs& args) {
    if (!_loginUser && !_isClosable) {
      args.Cancel = true;
      return;
    }
    Unsubscribe();
  });

  if (auto manager = AccountManager::Instance()) {
    // Both handlers hold a bare this, so the subscriptions are kept in members and ended when the
    // dialog closes.
    _loginStateChanged = manager->LoginStateChanged.Subscribe([this](AuthState s) { OnAuthStateChanged(s); });
    _loginUserChanged = manager->LoginUserChanged.Subscribe([this](std::shared_ptr<const LoginUser> user) { OnLoginUserChanged(user); });
    // Picks up a user who is already signed in; the OnAuthStateChanged call below then asks the
    // dialog to hide.
    _loginUser = manager->CurrentUser();
  }

  // Must come first: it gives every block a defined visibility, whereas OnAuthStateChanged touches
  // the panels only for a network error. In the other order, an initial NetworkError would be
  // overwritten by AuthRequired.
  ChangeDialogState(AuthDialogState::AuthRequired);
  OnAuthStateChanged(state);
}

AuthDialog::~AuthDialog() = default;

QString AuthDialog::PrimaryActionButtonText() const {
  return Tr(
      TextBySource(_authSource, "Account.BrowserAuth.Login.button", "Account.BrowserAuth.signUp.Win"));
}

QString AuthDialog::SecondaryActionQuestion() const {
  return Tr(
      TextBySource(_authSource, "Account.BrowserAuth.signUpQuestion.Win", "Account.BrowserAuth.loginQuestion.Win"));
}

QString AuthDialog::SecondaryActionButtonText() const {
  return Tr(
      TextBySource(_authSource, "Account.BrowserAuth.signUp.Win", "Account.BrowserAuth.Login.button"));
}

void AuthDialog::OnRequestingAuthToken() { ChangeDialogState(AuthDialogState::RequestingAuthToken); }
void AuthDialog::OnAuthFailed() { ChangeDialogState(AuthDialogState::AuthRequired); }

// AuthRequired shows the sign-in panel alone, NetworkError adds the error text and the retry
// button to it, AuthenticatingOnWeb shows the progress text and RequestingAuthToken the busy bar.
// The error text and the button are children of authPanel, so NetworkError has to remain in
// _kAuthPanelVisibleStates for them to appear.
void AuthDialog::ChangeDialogState(AuthDialogState state) {
  _state = state;
  authPanel->setVisible(std::find(_kAuthPanelVisibleStates.begin(), _kAuthPanelVisibleStates.end(), state) !=
                        _kAuthPanelVisibleStates.end());
  authProgressPanel->setVisible(state == AuthDialogState::AuthenticatingOnWeb);
  progressRingGrid->setVisible(state == AuthDialogState::RequestingAuthToken);
  networkErrorLabel->setVisible(state == AuthDialogState::NetworkError);
  TryAgainButton->setVisible(state == AuthDialogState::NetworkError);
  // Stays in every state, so the user can start the other flow even while a browser sign-in is
  // pending.
  secondaryActionBlock->setVisible(true);
}

// States other than NetworkError leave the panels alone. In particular, a recovered connection
// does not clear the error; the retry button does.
void AuthDialog::OnAuthStateChanged(AuthState state) {
  if (state == AuthState::NetworkError) ChangeDialogState(AuthDialogState::NetworkError);
  if (_loginUser) Hide();
}

// A null user is stored as well, after which a non-closable dialog refuses to close again.
void AuthDialog::OnLoginUserChanged(std::shared_ptr<const LoginUser> user) {
  _loginUser = std::move(user);
  if (_loginUser) Hide();
}

// No caller receives a result or an exception, so failures are dealt with inside. A failure before
// there is an address shows the network error state; a later one is only reported.
FireAndForget AuthDialog::StartBrowserAuth(AuthSource source) {
  // Held across the awaits: the dialog may close meanwhile, and is deleted only once released.
  auto self = std::static_pointer_cast<AuthDialog>(shared_from_this());
  const std::string language = Foundation::ApplicationLanguages::PrimaryLanguageOverride();
  Task<std::string> initializing = source == AuthSource::Login ? AuthHelper::InitLogin(language) : AuthHelper::InitSignup(language);
  std::string address;
  try {
    address = co_await initializing;
  } catch (const std::exception&) {
    // No sign-in can start (the code verifier cannot be protected): the dialog says so, and the
    // report tells why.
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
    self->ChangeDialogState(AuthDialogState::NetworkError);
    co_return;
  }
  // No service configured: nothing to open, and the user hears that it cannot be reached.
  if (address.empty()) {
    self->ChangeDialogState(AuthDialogState::NetworkError);
    co_return;
  }
  try {
    // With this preference on, the address goes straight to the app's own protocol handler. No
    // browser page is opened, so the step to AuthenticatingOnWeb is skipped.
    if (Preferences::UserPreferences::AutoLogin()) {
      if (auto* app = Shell::App::Current()) {
        Task<void> handling = app->HandleProtocolActivated(address);
        co_await handling;
      }
      co_return;
    }
    Task<bool> opening = App::BrowserHandler::OpenURL(address);
    // The bool result is not examined; only an exception keeps the dialog from moving on to the
    // waiting state.
    co_await opening;
  } catch (...) {
    // Nothing was opened: the dialog stays as it was, and the failure is reported.
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
    co_return;
  }
  // Also when the launcher failed: the user can still switch flows or close.
  self->ChangeDialogState(AuthDialogState::AuthenticatingOnWeb);
}

// Runs from the Closing handler once the close is allowed; from then on account changes no longer
// reach the dialog.
void AuthDialog::Unsubscribe() {
  _loginStateChanged.Reset();
  _loginUserChanged.Reset();
}

}  // namespace Korvane::Account
