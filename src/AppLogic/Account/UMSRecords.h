/*
 * Plain data structs for the service's request and answer bodies, each paired with a JsonRecord
 * specialization that ties JSON names to member pointers. The structs hold no logic and check
 * nothing; C++ cannot list the fields by itself, so a field added to a struct also needs its entry
 * in the matching Members tuple. Optional fields keep a missing value apart from an empty or false
 * one.
 */
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "AppLogic/Foundation/Json.h"

// The JSON records of the user-management service, read and written with the shared options
// (camel-case names, matched ignoring case, unknown members ignored).
namespace Korvane::Account {

// A free string, so nothing here limits it to the two names; they match the names in the EnumTable
// of UMSClient::Audience.
struct TokenRefreshRequest {
  std::string Audience;  // "app" or "sync"
};

// Either token can be none on its own, so a reader has to test each before using it.
struct TokenRefreshResponse {
  std::optional<std::string> RefreshToken;
  std::optional<std::string> AccessToken;
};

struct AuthorizationTokenResponse {
  std::optional<std::string> UserId;
  std::optional<std::string> RefreshToken;
  std::optional<std::string> AccessToken;
  std::optional<std::string> Email;
};

struct SyncPermissions {
  std::optional<bool> ProjectSyncAllowed;

  // Compares the optionals themselves, so none and an explicit false are unequal.
  friend bool operator==(const SyncPermissions&, const SyncPermissions&) = default;
};

struct ProfileResponse {
  std::optional<std::string> Id;
  std::optional<std::string> Email;
  // Unlike the optional flags below, these three start as false and cannot tell a missing answer
  // from a negative one.
  bool HasEmail = false;
  bool HasPassword = false;
  bool HasFacebookID = false;
  // The type is qualified because the member has the same name; unqualified, that name would
  // change its meaning inside the struct.
  std::optional<Account::SyncPermissions> SyncPermissions;
  std::optional<bool> IterativeSnapshotFeatureFlag;
};

struct AuthHandoffTokenResponse {
  std::optional<std::string> Token;
};

struct ErrorResponse {
  std::optional<std::string> Code;
  std::optional<std::string> Details;
  std::optional<std::string> Message;
  std::optional<std::string> RequestId;
};

}  // namespace Korvane::Account

namespace Korvane::Foundation {

// Each specialization must be visible before the first use of JsonRecord for its type, which is
// why they sit beside the structs.
template <>
struct JsonRecord<Account::TokenRefreshRequest> {
  using T = Account::TokenRefreshRequest;
  // With the camel-case option this member travels as "audience".
  static constexpr auto Members = std::make_tuple(JsonMember{"Audience", &T::Audience});
};
template <>
struct JsonRecord<Account::TokenRefreshResponse> {
  using T = Account::TokenRefreshResponse;
  static constexpr auto Members =
      std::make_tuple(JsonMember{"RefreshToken", &T::RefreshToken}, JsonMember{"AccessToken", &T::AccessToken});
};
template <>
struct JsonRecord<Account::AuthorizationTokenResponse> {
  using T = Account::AuthorizationTokenResponse;
  static constexpr auto Members =
      std::make_tuple(JsonMember{"UserId", &T::UserId}, JsonMember{"RefreshToken", &T::RefreshToken},
                      JsonMember{"AccessToken", &T::AccessToken}, JsonMember{"Email", &T::Email});
};
template <>
struct JsonRecord<Account::SyncPermissions> {
  using T = Account::SyncPermissions;
  static constexpr auto Members = std::make_tuple(JsonMember{"ProjectSyncAllowed", &T::ProjectSyncAllowed});
};
template <>
struct JsonRecord<Account::ProfileResponse> {
  using T = Account::ProfileResponse;
  // SyncPermissions is itself a record, described by its own specialization above.
  static constexpr auto Members = std::make_tuple(
      JsonMember{"Id", &T::Id}, JsonMember{"Email", &T::Email}, JsonMember{"HasEmail", &T::HasEmail},
      JsonMember{"HasPassword", &T::HasPassword}, JsonMember{"HasFacebookID", &T::HasFacebookID},
      JsonMember{"SyncPermissions", &T::SyncPermissions},
      JsonMember{"IterativeSnapshotFeatureFlag", &T::IterativeSnapshotFeatureFlag});
};
template <>
struct JsonRecord<Account::AuthHandoffTokenResponse> {
  using T = Account::AuthHandoffTokenResponse;
  static constexpr auto Members = std::make_tuple(JsonMember{"Token", &T::Token});
};
template <>
struct JsonRecord<Account::ErrorResponse> {
  using T = Account::ErrorResponse;
  static constexpr auto Members =
      std::make_tuple(JsonMember{"Code", &T::Code}, JsonMember{"Details", &T::Details},
                      JsonMember{"Message", &T::Message}, JsonMember{"RequestId", &T::RequestId});
};

}  // namespace Korvane::Foundation
