/*
 * Defines the account states, the kinds of account task, their display names and the two
 * exceptions for broken state rules. The handler holds one state object and replaces it whole, so
 * a reader's pointer keeps showing the state it was taken from. The exceptions build their
 * messages from the enum names, and AccountManager turns both into empty results.
 */
#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "AppLogic/Account/LoginUser.h"
#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::Account {

// Uninitialized is the handler's starting value and cannot be entered again.
enum class StateType { Uninitialized, LoggedIn, LoggedOut };
// LoginWithOAuth requires LoggedOut; the other kinds require LoggedIn.
enum class TaskType { AuthHandoff, GetProfile, GetSyncAccessToken, LoginWithOAuth, Logout, SyncAppProperties };

}  // namespace Korvane::Account

// A specialisation must be declared in a namespace enclosing its template, so Korvane::Account is
// closed above and reopened below.
template <>
struct Korvane::EnumTable<Korvane::Account::StateType> {
  using E = Korvane::Account::StateType;
  static constexpr std::string_view TypeName = "Korvane.Account.StateType";
  // A new enumerator needs a row here, a larger array size and, if it comes last, a new Last.
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Uninitialized, "Uninitialized", "Uninitialized"},
                                                         {E::LoggedIn, "LoggedIn", "LoggedIn"},
                                                         {E::LoggedOut, "LoggedOut", "LoggedOut"}}};
  static constexpr E Last = E::LoggedOut;
};
template <>
struct Korvane::EnumTable<Korvane::Account::TaskType> {
  using E = Korvane::Account::TaskType;
  static constexpr std::string_view TypeName = "Korvane.Account.TaskType";
  static constexpr std::array<EnumMember<E>, 6> Members{{{E::AuthHandoff, "AuthHandoff", "AuthHandoff"},
                                                         {E::GetProfile, "GetProfile", "GetProfile"},
                                                         {E::GetSyncAccessToken, "GetSyncAccessToken", "GetSyncAccessToken"},
                                                         {E::LoginWithOAuth, "LoginWithOAuth", "LoginWithOAuth"},
                                                         {E::Logout, "Logout", "Logout"},
                                                         {E::SyncAppProperties, "SyncAppProperties", "SyncAppProperties"}}};
  static constexpr E Last = E::SyncAppProperties;
};

namespace Korvane::Account {

// One account state; immutable, a change installs a new object.
class AccountState {
public:
  // Being virtual, it also makes the class polymorphic, which the dynamic_cast to LoggedInState
  // relies on.
  virtual ~AccountState() = default;
  StateType Type() const { return _type; }

protected:
  // Protected, so that a state is created through a derived class that passes its own tag; task
  // checks read the tag, while user lookups go by the class.
  explicit AccountState(StateType type) : _type(type) {}

private:
  StateType _type;
};

class UninitializedState : public AccountState {
public:
  UninitializedState() : AccountState(StateType::Uninitialized) {}
};

class LoggedInState : public AccountState {
public:
  // Expects a non-null user, since a null one would read as nobody signed in despite the LoggedIn
  // tag.
  explicit LoggedInState(std::shared_ptr<const Account::LoginUser> loginUser)
      : AccountState(StateType::LoggedIn), LoginUser(std::move(loginUser)) {}
  const std::shared_ptr<const Account::LoginUser> LoginUser;
};

class LoggedOutState : public AccountState {
public:
  LoggedOutState() : AccountState(StateType::LoggedOut) {}
};

// Going from LoggedIn to Uninitialized reads "Unexpected state transition (old: LoggedIn, new:
// Uninitialized)".
class AccountStateMismatchException : public std::logic_error {
public:
  AccountStateMismatchException(StateType oldState, StateType newState)
      : std::logic_error("Unexpected state transition (old: " + Foundation::EnumExtensions::GetEnumDescription(oldState) +
                         ", new: " + Foundation::EnumExtensions::GetEnumDescription(newState) + ")") {}
};

// A sign-out while signed out reads "Unexpected state: LoggedOut while processing task: Logout".
class AccountUnexpectedStateException : public std::logic_error {
public:
  AccountUnexpectedStateException(TaskType task, StateType state)
      : std::logic_error("Unexpected state: " + Foundation::EnumExtensions::GetEnumDescription(state) +
                         " while processing task: " + Foundation::EnumExtensions::GetEnumDescription(task)) {}
};

}  // namespace Korvane::Account
