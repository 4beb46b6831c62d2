/*
 * Defines the sign-in outcomes and the two ways into the browser flow, each with a compile-time
 * table of its names and bounds for generic enumeration code.
 */
#pragma once

#include <array>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::Account {

// The outcome of a sign-in or profile refresh, also carried by AccountManager::LoginStateChanged.
enum class AuthState { NetworkError = 1, LoggedIn = 2, NormalLogout = 3, Unauthorized = 4 };

enum class AuthSource { Login, SignUp };

}  // namespace Korvane::Account

template <>
struct Korvane::EnumTable<Korvane::Account::AuthState> {
  using E = Korvane::Account::AuthState;
  static constexpr std::string_view TypeName = "Korvane.Account.AuthState";
  // Entries follow the numeric order from First to Last. A new outcome needs an entry and a larger
  // array size here, and a new Last if it is added at the end.
  static constexpr std::array<EnumMember<E>, 4> Members{{{E::NetworkError, "NetworkError"},
                                                         {E::LoggedIn, "LoggedIn"},
                                                         {E::NormalLogout, "NormalLogout"},
                                                         {E::Unauthorized, "Unauthorized"}}};
  // Stated because the values start at 1; AuthSource starts at 0 and gives only Last.
  static constexpr E First = E::NetworkError;
  static constexpr E Last = E::Unauthorized;
};
template <>
struct Korvane::EnumTable<Korvane::Account::AuthSource> {
  using E = Korvane::Account::AuthSource;
  static constexpr std::string_view TypeName = "Korvane.Account.AuthSource";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Login, "Login"}, {E::SignUp, "SignUp"}}};
  static constexpr E Last = E::SignUp;
};
