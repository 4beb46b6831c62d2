#pragma once

#include <string>

namespace Korvane::Platform::AppModel {

enum class ActivationKind { Launch, File, Protocol };

// How the application was started or brought forward.
class ActivatedEventArgs {
public:
  explicit ActivatedEventArgs(ActivationKind kind) : _kind(kind) {}
  virtual ~ActivatedEventArgs() = default;
  ActivationKind Kind() const { return _kind; }

private:
  ActivationKind _kind;
};

// Started through an address of the application's URI scheme.
class ProtocolActivatedEventArgs : public ActivatedEventArgs {
public:
  explicit ProtocolActivatedEventArgs(std::string uri) : ActivatedEventArgs(ActivationKind::Protocol), _uri(std::move(uri)) {}
  const std::string& Uri() const { return _uri; }

private:
  std::string _uri;
};

}  // namespace Korvane::Platform::AppModel
