/*
 * Runs the curl-based handler against real servers on the loopback address and checks its policy:
 * no redirects followed, a cap on the answer's size, time limits, certificate checks, web schemes
 * only, cancellation and the proxy settings. Outcome() turns a send into a short text, so a table
 * can compare statuses and kinds of failure alike. The servers' request records then show what
 * went over the wire, which the client's result alone cannot tell. Handlers that call Hold() stay
 * blocked until the test calls Release(). The last test covers the parsing of addresses.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"
#include "Platform/AppModel/Http/HttpClient.h"
#include "Platform/AppModel/Http/HttpUrl.h"
#include "TestSupport/LoopbackServer.h"

namespace Korvane::Platform::AppModel::Http {
namespace {

using Korvane::Testing::LoopbackServer;
using namespace std::chrono_literals;

// An https server on 127.0.0.1 with a certificate nobody vouches for.
class SelfSignedServer {
public:
  SelfSignedServer() {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    // The field counts from zero, so 2 means an X.509 version 3 certificate.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from now for an hour, so a refusal is not due to the dates.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same and the certificate is signed with its own key, which makes
    // it self-signed. Signing comes last because the signature covers the fields set before it.
    X509_set_issuer_name(cert.get(), name);
    X509_sign(cert.get(), key.get(), EVP_sha256());
    _server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
    _server->Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      ++requests;
      response.set_content("secret", "text/plain");
    });
    // Binding before the thread starts makes the port known to BaseUrl() and lets the system pick
    // a free one.
    _port = _server->bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop() is called, so it needs a thread of its own.
    _thread = std::thread([this] { _server->listen_after_bind(); });
    while (!_server->is_running()) std::this_thread::sleep_for(1ms);
  }
  ~SelfSignedServer() {
    // Stopping has to come before the join, which would otherwise wait forever.
    _server->stop();
    _thread.join();
  }
  std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(_port); }
  // Atomic, because the server's threads count while the test's thread reads.
  std::atomic<int> requests = 0;

private:
  std::unique_ptr<httplib::SSLServer> _server;
  int _port = 0;
  std::thread _thread;
};

// Sets a variable for the life of the object and puts the old value back.
class ScopedVariable {
public:
  ScopedVariable(const char* name, const std::string& value) : _name(name) {
    // Copied into a string, because the setenv below may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) _old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (_old)
      ::setenv(_name, _old->c_str(), 1);
    else
      ::unsetenv(_name);
  }

private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* _name;
  std::optional<std::string> _old;
};

// What one send came to: the status, or the kind of failure.
std::string Outcome(const std::function<HttpResponseMessage()>& send) {
  // The specific failures are caught ahead of HttpRequestException, which takes what is left as a
  // transport failure. Other exceptions pass through and fail the test.
  try {
    return "status " + std::to_string(send().StatusCode);
  } catch (const HttpResponseTooLargeException&) {
    return "too large";
  } catch (const HttpRequestCanceledException& e) {
    return e.IsTimeout() ? "timed out" : "canceled";
  } catch (const HttpRequestException&) {
    return "transport failure";
  }
}

TEST(CurlHttpMessageHandlerTest, PolicyTable) {
  constexpr std::size_t kCap = 1024;
  LoopbackServer server;
  // Set after construction, since the handler itself needs the server's address and Hold().
  server.SetHandler([&](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/redirect") {
      response.status = 302;
      response.set_header("Location", server.BaseUrl() + "/target");
    } else if (request.path == "/to-file") {
      response.status = 301;
      response.set_header("Location", "file:///etc/passwd");
    } else if (request.path == "/at-cap") {
      response.set_content(std::string(kCap, 'a'), "text/plain");
    } else if (request.path == "/over-cap") {
      response.set_content(std::string(kCap + 1, 'a'), "text/plain");
    } else if (request.path == "/over-cap-chunked") {
      response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        // Sends 4 × 400 = 1600 bytes without announcing a length, so the cap of 1024 can be
        // noticed only while reading; the third chunk, at 1200, passes it.
        for (int i = 0; i < 4; ++i) sink.write(std::string(400, 'b').data(), 400);
        sink.done();
        return true;
      });
    } else if (request.path == "/slow") {
      server.Hold();
      response.set_content("late", "text/plain");
    } else {
      response.set_content("ok", "text/plain");
    }
  });
  SelfSignedServer tls;

  struct Case {
    const char* name;
    std::string url;
    std::string outcome;
    std::chrono::milliseconds timeout = 10s;  // ample for a loaded machine, but for the time-limit row
  };
  // Rows with three values keep the default limit of 10 s. The two cap rows differ by one byte,
  // 1024 against 1025, to pin down that the cap itself is still allowed.
  const Case cases[] = {
      {"plain answer", server.BaseUrl() + "/plain", "status 200"},
      {"redirect answered as it is, not followed", server.BaseUrl() + "/redirect", "status 302"},
      {"redirect to another scheme not followed", server.BaseUrl() + "/to-file", "status 301"},
      {"answer at the cap", server.BaseUrl() + "/at-cap", "status 200"},
      {"answer over the cap", server.BaseUrl() + "/over-cap", "too large"},
      {"chunked answer over the cap", server.BaseUrl() + "/over-cap-chunked", "too large"},
      {"time limit", server.BaseUrl() + "/slow", "timed out", 300ms},
      {"certificate nobody vouches for", tls.BaseUrl() + "/", "transport failure"},
      {"file scheme", "file:///etc/hostname", "transport failure"},
      {"ftp scheme", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/", "transport failure"},
      {"dict scheme", "dict://127.0.0.1:" + std::to_string(server.Port()) + "/d:x", "transport failure"},
      {"no scheme", "127.0.0.1:" + std::to_string(server.Port()) + "/plain", "transport failure"},
  };
  // One handler serves all rows, so it must stay usable after failures; the client is made anew
  // per row because it carries the time limit.
  auto handler = std::make_shared<CurlHttpMessageHandler>(kCap);
  for (const auto& c : cases) {
    HttpClient client(handler, c.timeout);
    HttpRequestMessage request;
    request.RequestUri = c.url;
    EXPECT_EQ(Outcome([&] { return client.Send(request); }), c.outcome) << c.name;
  }
  // Lets the held "/slow" request finish; it must wait until the loop is done, or the time-limit
  // row could get an answer.
  server.Release();

  EXPECT_EQ(server.RequestCount("/target"), 0u);
  // Exactly one request: the redirect was neither followed nor tried again.
  EXPECT_EQ(server.RequestCount("/redirect"), 1u);
  EXPECT_EQ(tls.requests, 0);  // nothing was sent over the unverified connection
  // Only the http cases reached the server; the other schemes never connected. The timed-out
  // request may reach the server late or, on a loaded machine, not at all: it is not counted.
  std::size_t answered = 0;
  for (const auto& request : server.Requests()) answered += request.Path == "/slow" ? 0 : 1;
  // The six are /plain, /redirect, /to-file, /at-cap, /over-cap and /over-cap-chunked. Answers
  // that were refused for their size still count, as their requests arrived.
  EXPECT_EQ(answered, 6u);
}

TEST(CurlHttpMessageHandlerTest, AnswerKeepsItsStatusHeadersAndBody) {
  // The server echoes method, body and two headers in its answer, so one comparison of the content
  // checks everything that was sent.
  LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
    response.status = 201;
    response.set_header("Retry-After", "7");
    response.set_content(request.method + " " + request.body + " " + request.get_header_value("Content-Type") + " " +
                             request.get_header_value("X-One"),
                         "text/plain");
  });
  HttpClient client(std::make_shared<CurlHttpMessageHandler>(), 5s);
  client.AddDefaultHeader("X-One", "1");
  HttpRequestMessage request;
  request.Method = HttpMethod::Put;
  request.RequestUri = server.BaseUrl() + "/put";
  request.Content = "body";
  request.ContentType = "application/json";
  auto response = client.Send(request);
  EXPECT_EQ(response.StatusCode, 201);
  EXPECT_EQ(response.Content, "PUT body application/json 1");
  // Looked up in lower case although the server sent "Retry-After": header names are matched
  // without regard to case.
  EXPECT_EQ(response.Header("retry-after"), "7");
  EXPECT_EQ(response.Header("X-Missing"), std::nullopt);
  // libcurl can add an Expect header of its own to a request with a body; none may reach the
  // server.
  EXPECT_EQ(server.Requests().at(0).HeaderCount("Expect"), 0u);
}

TEST(CurlHttpMessageHandlerTest, CancellationEndsTheAttempt) {
  LoopbackServer server;
  server.SetHandler([&](const httplib::Request&, httplib::Response& response) {
    server.Hold();
    response.status = 200;
  });
  CurlHttpMessageHandler handler;
  CancellationTokenSource cancel;
  HttpRequestMessage request;
  request.RequestUri = server.BaseUrl() + "/held";
  // Waits until the server has recorded the request, so the cancellation hits a transfer under way
  // and not one yet to start.
  std::thread canceller([&] {
    while (server.Requests().empty()) std::this_thread::sleep_for(1ms);
    cancel.Cancel();
  });
  EXPECT_EQ(Outcome([&] { return handler.Send(request, cancel.Token()); }), "canceled");
  canceller.join();
  server.Release();

  // A request cancelled before it starts is not sent at all.
  EXPECT_EQ(Outcome([&] { return handler.Send(request, cancel.Token()); }), "canceled");
  // Still the one request from the first attempt.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(CurlHttpMessageHandlerTest, ProxyComesFromTheEnvironmentButLoopbackIsReachedDirectly) {
  // A proxy sees the absolute address of the request it forwards.
  LoopbackServer proxy([](const httplib::Request&, httplib::Response& response) { response.set_content("via proxy", "text/plain"); });
  LoopbackServer direct([](const httplib::Request&, httplib::Response& response) { response.set_content("direct", "text/plain"); });
  // The variables are set before the handler is created, so it finds them whether it reads them at
  // construction or when sending.
  ScopedVariable proxyVariable("http_proxy", proxy.BaseUrl());
  ScopedVariable exceptions("no_proxy", "excluded.test");
  CurlHttpMessageHandler handler;
  auto body = [&](const std::string& url) {
    HttpRequestMessage request;
    request.RequestUri = url;
    request.Timeout = 5s;
    try {
      return handler.Send(request, {}).Content.value_or("");
    } catch (const HttpRequestException&) {
      // An explicit string, since both returns of the lambda must have the same type.
      return std::string("transport failure");
    }
  };
  // The name ends in the reserved domain "test", so the answer can come only by way of the proxy,
  // which gets the host name unresolved.
  EXPECT_EQ(body("http://service.test/path"), "via proxy");
  EXPECT_EQ(body(direct.BaseUrl() + "/here"), "direct");
  EXPECT_EQ(body("http://excluded.test/"), "transport failure");  // not proxied, and no such host
  // One request out of three went through the proxy; the ASSERT also guards the index below.
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].Header("Host"), "service.test");
  EXPECT_EQ(direct.Requests().size(), 1u);
}

TEST(HttpUrlTest, OnlyAbsoluteWebAddressesParse) {
  struct Case {
    const char* text;
    const char* scheme;  // nullptr: not an address
    const char* host;
  };
  for (const auto& c : {Case{"https://ums.test/v1", "https", "ums.test"}, Case{"HTTP://127.0.0.1:8080", "http", "127.0.0.1"},
                        Case{"http://[::1]:9/x", "http", "[::1]"}, Case{"", nullptr, nullptr},
                        Case{"ums.test/v1", nullptr, nullptr}, Case{"/relative", nullptr, nullptr},
                        Case{"ftp://ums.test", nullptr, nullptr}, Case{"file:///etc/passwd", nullptr, nullptr},
                        Case{"https://", nullptr, nullptr}}) {
    auto url = HttpUrl::Parse(c.text);
    // A row without a scheme must not parse, and the loop moves on, as there is no result to look
    // into.
    if (!c.scheme) {
      EXPECT_FALSE(url) << c.text;
      continue;
    }
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->Scheme, c.scheme) << c.text;
    EXPECT_EQ(url->Host, c.host) << c.text;
  }
}

}  // namespace
}  // namespace Korvane::Platform::AppModel::Http
