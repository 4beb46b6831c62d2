#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "Core/Task.h"
#include "Platform/AppModel/CryptographicBuffer.h"

namespace Korvane::Platform::AppModel {

// Data that cannot be unprotected (not protected data, damaged, or protected under another key),
// or no usable key: the key file cannot be read, replaced or made.
class DataProtectionException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Protects data so that only the same user on this machine can read it back: AES-256-GCM with a
// random key of the user's own, kept in the application's local folder in a file only the user
// can read (mode 0600, made on first use). A key file that is not that (a link, a folder, the
// wrong size, readable by others) is moved aside and a new key made; what the old one protected
// can no longer be unprotected. The descriptor travels inside the protected data.
class DataProtectionProvider {
public:
  // The descriptor this stand-in knows: the current user on the local machine.
  static constexpr const char* kLocalUserDescriptor = "LOCAL=user";

  // For unprotecting only.
  DataProtectionProvider() = default;
  // For protecting under `protectionDescriptor`.
  explicit DataProtectionProvider(std::string protectionDescriptor);

  // Fails with std::invalid_argument for a provider without a known descriptor, with
  // DataProtectionException when no usable key can be had.
  Task<Buffer> ProtectAsync(const Buffer& data) const;
  // Fails with DataProtectionException for data that cannot be unprotected or without a key.
  Task<Buffer> UnprotectAsync(const Buffer& data) const;

  // The key file of the current application data.
  static std::filesystem::path KeyFilePath();

private:
  std::optional<std::string> _descriptor;
};

}  // namespace Korvane::Platform::AppModel
