/*
 * Checks which addresses the help links hand to the launcher and what trace a refusal leaves. A
 * fake launcher and a recording breadcrumb collector are installed as the current instances before
 * each test; the tests await a link call, then read what the two recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "Korvane/Editor/HelpLinks.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Editor {
namespace {

using Platform::AppModel::Launcher;
using Platform::AppModel::Fakes::FakeLauncher;

struct RecordingBreadCrumbs : Diagnostics::NullBreadCrumbCollector {
  void AddClickBreadCrumb(const std::string& name) override { clicks.push_back(name); }
  std::vector<std::string> clicks;
};

class HelpLinksTest : public ::testing::Test {
protected:
  void SetUp() override {
    Launcher::SetCurrent(launcher);
    Diagnostics::BreadCrumbCollector::SetInstance(crumbs);
  }
  // The current launcher and collector are set globally, so they are reset here to keep one test's
  // fakes from serving the next.
  void TearDown() override {
    Launcher::SetCurrent(nullptr);
    Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
  }
  std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
  std::shared_ptr<RecordingBreadCrumbs> crumbs = std::make_shared<RecordingBreadCrumbs>();
};

TEST_F(HelpLinksTest, OnlyAbsoluteHttpsSupportAddressesOpen) {
  struct Row {
    std::string address;
    bool opens;
  };
  // The last row passes its length, 30, because the address holds a NUL: built from the bare
  // literal, the string would end after 28 characters and be a plain address that opens.
  const std::vector<Row> rows = {
      {"https://support.example.com/hc/requests/new", true},
      {"https://accounts.example.com/auth/login?return_to=https%3A%2F%2Fsupport.example.com", true},
      {"HTTPS://support.example.com/", true},
      {"http://support.example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"korvane://open?id=1", false},
      {"//support.example.com/", false},
      {"/hc/requests/new", false},
      {"https:///nohost", false},
      {"https://support.example.com/a b", false},
      {"https://exa mple.com/", false},
      {"", false},
      {std::string("https://support.example.com/\0x", 30), false},
  };
  for (const Row& r : rows) {
    // Launches are cleared for each row, so the count is 0 or 1, while breadcrumbs pile up over
    // the loop: 14 rows less the 3 that open give the 11 expected below.
    launcher->launched.clear();
    Testing::Await(HelpLinks::OpenSupportTicketPage(Task<std::optional<std::string>>::FromResult(r.address)));
    EXPECT_EQ(launcher->launched.size(), r.opens ? 1u : 0u) << r.address;
  }
  EXPECT_EQ(crumbs->clicks.size(), 11u) << "one breadcrumb per refused address";
  for (const auto& crumb : crumbs->clicks) EXPECT_EQ(crumb.find("example"), std::string::npos) << "the address stays out";
}

TEST_F(HelpLinksTest, NoSupportPageOpensNothingAndLeavesNoTrace) {
  Testing::Await(HelpLinks::OpenSupportTicketPage(Task<std::optional<std::string>>::FromResult(std::nullopt)));
  EXPECT_TRUE(launcher->launched.empty());
  EXPECT_TRUE(crumbs->clicks.empty());
}

TEST_F(HelpLinksTest, HelpPagesOpenInTheBrowser) {
  Testing::Await(HelpLinks::OpenManual());
  Testing::Await(HelpLinks::OpenKeyboardShortcuts());
  Testing::Await(HelpLinks::OpenForum());
  // An assertion that stops the test, since index 1 is read below; launches are kept in call
  // order, so that entry is the shortcuts page.
  ASSERT_EQ(launcher->launched.size(), 3u);
  for (const auto& uri : launcher->launched) EXPECT_TRUE(uri.starts_with("https://")) << uri;
  EXPECT_TRUE(launcher->launched[1].ends_with(HelpLinks::kKeyboardShortcutsArticle));
}

}  // namespace
}  // namespace Korvane::Editor
