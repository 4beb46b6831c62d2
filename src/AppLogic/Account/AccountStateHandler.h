#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "AppLogic/Account/AccountState.h"
#include "Core/Dispatcher.h"
#include "Core/Task.h"

namespace Korvane::Account {

class UMSClient;
class AccountStateHandler;

// A unit of account work, run once by AccountStateHandler::AddTask in its turn.
template <typename T>
class AccountTask {
public:
  virtual ~AccountTask() = default;
  TaskType Type() const { return _type; }
  virtual Task<T> Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) = 0;

protected:
  explicit AccountTask(TaskType type) : _type(type) {}

private:
  TaskType _type;
};

// The current account state and a serial queue of account tasks: one task at a time, in the
// order added, each checked against the state the earlier ones left. UI thread only.
class AccountStateHandler {
public:
  using UserChangeCallback =
      std::function<void(std::shared_ptr<const LoginUser> previous, std::shared_ptr<const LoginUser> next)>;

  explicit AccountStateHandler(UserChangeCallback handleUserChange)
      : _currentState(std::make_shared<UninitializedState>()), _handleUserChange(std::move(handleUserChange)) {}

  std::shared_ptr<const AccountState> CurrentState() const { return _currentState; }
  // Throws AccountStateMismatchException for a change to Uninitialized.
  void SetCurrentState(std::shared_ptr<const AccountState> state);

  template <typename T>
  Task<T> AddTask(std::shared_ptr<AccountTask<T>> task, std::shared_ptr<UMSClient> client) {
    bool busy = !_unlockQueue.empty();
    TaskCompletionSource<bool> turn;
    _unlockQueue.push_back([turn](bool value) mutable { turn.TrySetResult(value); });
    if (busy) co_await turn.Task();

    std::optional<T> result;
    std::exception_ptr failure;
    try {
      CheckState(task->Type());
      auto run = task->Run(std::move(client), *this);
      result.emplace(co_await run);
    } catch (...) {
      failure = std::current_exception();
    }
    ReleaseTurn();
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*result);
  }

  std::size_t QueuedCount() const { return _unlockQueue.size(); }

private:
  void CheckState(TaskType type) const;
  // Drops this task's entry and lets the next one run (through the dispatcher, not nested here).
  void ReleaseTurn();

  std::deque<std::function<void(bool)>> _unlockQueue;
  std::shared_ptr<const AccountState> _currentState;
  UserChangeCallback _handleUserChange;
};

}  // namespace Korvane::Account
