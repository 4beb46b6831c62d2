#pragma once

#include <array>
#include <memory>
#include <string>

#include "AppLogic/Account/AuthState.h"
#include "AppLogic/Account/LoginUser.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QPushButton;
class QWidget;

namespace Korvane::Account {

// The sign-in dialog: starts the sign-in or sign-up in the browser, shows progress while the user
// is on the web and while the returned code is exchanged, offers a retry after a network error,
// and hides itself once a user is signed in. Unless closable, it stays until then.
class AuthDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  enum class AuthDialogState { AuthRequired, AuthenticatingOnWeb, RequestingAuthToken, NetworkError };

  AuthDialog(AuthSource authSource, AuthState state, bool isClosable);
  ~AuthDialog() override;

  // The browser's return address arrived and the code is being exchanged.
  void OnRequestingAuthToken();
  // The exchange failed: back to the plain sign-in state.
  void OnAuthFailed();

  AuthDialogState State() const { return _state; }
  QString PrimaryActionButtonText() const;
  QString SecondaryActionQuestion() const;
  QString SecondaryActionButtonText() const;

  QWidget* authPanel;
  QWidget* authProgressPanel;
  QWidget* progressRingGrid;
  QLabel* networkErrorLabel;
  QWidget* secondaryActionBlock;
  QPushButton* PrimaryActionButton;
  QPushButton* SecondaryActionButton;
  QPushButton* TryAgainButton;

private:
  static constexpr std::array _kAuthPanelVisibleStates{AuthDialogState::AuthRequired, AuthDialogState::NetworkError};

  void ChangeDialogState(AuthDialogState state);
  void OnAuthStateChanged(AuthState state);
  void OnLoginUserChanged(std::shared_ptr<const LoginUser> user);
  FireAndForget StartBrowserAuth(AuthSource source);
  void Unsubscribe();

  bool _isClosable;
  AuthSource _authSource;
  std::shared_ptr<const LoginUser> _loginUser;
  AuthDialogState _state = AuthDialogState::AuthRequired;
  Subscription _loginStateChanged;
  Subscription _loginUserChanged;
};

}  // namespace Korvane::Account
