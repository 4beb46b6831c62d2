/*
 * Replaces the account state, reports the user before and after, and passes the queue's turn from
 * a finished task to the next.
 */
#include "AppLogic/Account/AccountStateHandler.h"

namespace Korvane::Account {

namespace {
std::shared_ptr<const LoginUser> UserOf(const AccountState& state) {
  if (auto* loggedIn = dynamic_cast<const LoggedInState*>(&state)) return loggedIn->LoginUser;
  return nullptr;
}
}  // namespace

void AccountStateHandler::SetCurrentState(std::shared_ptr<const AccountState> state) {
  if (state->Type() == StateType::Uninitialized) throw AccountStateMismatchException(_currentState->Type(), state->Type());
  auto previous = UserOf(*_currentState);
  _currentState = std::move(state);
  // Runs after the new state is in place, so the callback already sees it through CurrentState.
  if (_handleUserChange) _handleUserChange(previous, UserOf(*_currentState));
}

void AccountStateHandler::CheckState(TaskType type) const {
  StateType required = type == TaskType::LoginWithOAuth ? StateType::LoggedOut : StateType::LoggedIn;
  if (_currentState->Type() != required) throw AccountUnexpectedStateException(type, _currentState->Type());
}

void AccountStateHandler::ReleaseTurn() {
  // A running task keeps its entry at the front, which is how AddTask knows the queue is busy.
  _unlockQueue.pop_front();
  if (_unlockQueue.empty()) return;
  // Copied, because running it may lead to another ReleaseTurn that pops the entry.
  auto next = _unlockQueue.front();
  if (auto dispatcher = Dispatcher::Current())
    dispatcher->Post([next]() mutable { next(true); });
  else
    next(true);
}

}  // namespace Korvane::Account
