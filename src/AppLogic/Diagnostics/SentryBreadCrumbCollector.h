/*
 * Turns each kind of app event into a SentryBreadcrumb and passes it to the client it shares. The
 * event kinds differ only in the category and type strings given to Add; an assertion goes to the
 * client directly because it needs the Warning level. Nothing is stored here, so order, limit and
 * locking are the client's.
 */
#pragma once

#include <memory>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Diagnostics/SentryClient.h"

namespace Korvane::Diagnostics {

// Breadcrumbs into the crash-report client's scope.
class SentryBreadCrumbCollector : public IBreadCrumbCollector {
public:
  // Must not be null: the methods dereference it unchecked, and SentryClient::Init answers null
  // for an unusable DSN.
  explicit SentryBreadCrumbCollector(std::shared_ptr<SentryClient> client) : _client(std::move(client)) {}

  void AddClickBreadCrumb(const std::string& name) override { Add(name, "click", "user"); }
  void AddNavigationBreadCrumb(const std::string& name, const std::string& from, const std::string& to) override {
    Add(name, std::nullopt, "navigation", {{"from", from}, {"to", to}});
  }
  void AddDialogBreadCrumb(const std::string& name) override { Add(name, "dialog", "user"); }
  void AddPopoverBreadCrumb(const std::string& name) override { Add(name, "popover", "user"); }
  void AddPopupBreadCrumb(const std::string& name) override { Add(name, "popup", "user"); }
  void AddAppLifeCycleBreadcrumb(const std::string& name) override { Add(name, "appLifeCycle", "user"); }
  void AddAssertionBreadCrumb(const std::string& failure) override {
    _client->AddBreadcrumb({failure, SentryLevel::Warning, "assert", "debug", {}});
  }

private:
  void Add(const std::string& name, std::optional<std::string> category, std::string type,
           std::map<std::string, std::string> data = {}) {
    _client->AddBreadcrumb({name, SentryLevel::Info, std::move(category), std::move(type), std::move(data)});
  }

  std::shared_ptr<SentryClient> _client;
};

}  // namespace Korvane::Diagnostics
