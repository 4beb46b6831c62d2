#pragma once

#include <httplib.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "RequestLimits.h"

namespace Korvane::LocalServices {

// cpp-httplib's server with each request's head read here first, under `RequestLimits`: the
// library keeps every header line it is sent, reads bodies of any method and times each read
// apart, so a client could fill memory or hold a worker for ever. A head past its bounds gets
// 431, a body a method does not take or past its limit 413 (a body of unknown length 411), a
// request not in by its deadline 408; each closes the connection before anything more is read.
class BoundedServer : public httplib::Server {
public:
  explicit BoundedServer(RequestLimits limits);

private:
  bool process_and_close_socket(socket_t sock) override;
  // Counts the connection of `client`; false when it has its share already.
  bool Admit(const std::string& client);
  void Release(const std::string& client);

  RequestLimits _limits;
  std::mutex _mutex;
  std::map<std::string, std::size_t> _connections;
};

}  // namespace Korvane::LocalServices
