/*
 * Checks the learn content as it ships, by reading the asset files from the source tree. The
 * catalogue is deserialized into the type the content store uses and the English strings are
 * parsed as JSON; then each item is followed down to the links in its modal sections. Texts must
 * exist in English, named images must be on disk, addresses must use https, and each item needs a
 * place in the layout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "AppLogic/Dashboard/DashboardContentItem.h"
#include "AppLogic/Dashboard/DashboardContentStore.h"

namespace Korvane::Testing {
namespace {

using Dashboard::DashboardAction;
using Dashboard::DashboardContentData;
using Dashboard::DashboardContentItem;

const std::filesystem::path kAssets = KORVANE_SOURCE_ASSETS_DIR;

std::string ReadText(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are in the file. A file that cannot be opened reads as an
  // empty string.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ShippedLearnContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    data = Foundation::JsonSerializer::Deserialize<DashboardContentData>(ReadText(kAssets / "DashboardContentData.json"));
    texts = Foundation::Json::parse(ReadText(kAssets / "strings" / "en.json"));
  }
  void ExpectText(const std::optional<Dashboard::DashboardLocalizableString>& text, const std::string& where) {
    // A failed ASSERT leaves just this helper, before the empty optional is dereferenced; the
    // calling test goes on to its next check.
    ASSERT_TRUE(text) << where;
    EXPECT_TRUE(texts.contains(text->OriginalString)) << where << ": " << text->OriginalString;
  }
  void ExpectImage(const std::string& name, const std::string& where) {
    // An empty name means that there is no image and passes. Otherwise either the plain .png or
    // both the -light and the -dark file must exist; one variant alone is not enough.
    if (name.empty()) return;
    auto base = kAssets / "Images" / name;
    bool plain = std::filesystem::exists(base.string() + ".png");
    bool variants = std::filesystem::exists(base.string() + "-light.png") && std::filesystem::exists(base.string() + "-dark.png");
    EXPECT_TRUE(plain || variants) << where << ": " << name;
  }
  static void ExpectWebAddresses(const std::optional<DashboardAction>& action, const std::string& where) {
    if (!action) return;
    for (const auto* address : {&action->Url, &action->WechatURL, &action->YoutubeURL, &action->YoukuURL})
      if (!address->empty()) {
        EXPECT_TRUE(address->starts_with("https://")) << where << ": " << *address;
      }
  }

  DashboardContentData data;
  Foundation::Json texts;
};

TEST_F(ShippedLearnContentTest, EveryItemOnceTitledWithTextsImagesAndHttpsAddresses) {
  // An empty catalogue would pass the loops below without a single check.
  ASSERT_FALSE(data.Items.empty());
  std::set<DashboardContentItem::ItemId> ids;
  for (const auto& item : data.Items) {
    const std::string where(Foundation::EnumExtensions::NameOf(item.Id));
    // The insertion reports false when the id is already in the set, which is how a duplicate
    // shows up.
    EXPECT_TRUE(ids.insert(item.Id).second) << where << " twice";
    // The title is required, so it is checked even when absent and then fails; the subtitle and
    // the attribute may be missing.
    ExpectText(item.Title, where);
    if (item.Subtitle) ExpectText(item.Subtitle, where);
    if (item.Attribute) ExpectText(item.Attribute, where);
    ExpectImage(item.ImageName, where);
    ExpectWebAddresses(item.Action, where);
    if (!item.ModalContent) continue;
    for (const auto& section : item.ModalContent->Sections) {
      if (section.Title) ExpectText(section.Title, where);
      for (const auto& link : section.Items) {
        ExpectText(link.Title, where);
        if (link.Subtitle) ExpectText(link.Subtitle, where);
        ExpectImage(link.ImageName, where);
        ExpectWebAddresses(link.Action, where);
      }
    }
  }
}

// Joins the ids of the five layout tables and looks up each shipped item among them. The reverse
// is not checked: an id that is laid out but has no item passes.
TEST_F(ShippedLearnContentTest, EveryShippedItemIsLaidOut) {
  const auto layout = Dashboard::DashboardContentStore::GetDashboardLayout();
  std::set<DashboardContentItem::ItemId> laidOut;
  for (const auto* table : {&layout.LearnLayout.CourseItemIds, &layout.LearnLayout.WebinarItemIds, &layout.LearnLayout.StoryItemIds,
                            &layout.RecentsLayout.ItemIds, &layout.RecentsLayout.UpdaterItemIds})
    laidOut.insert(table->begin(), table->end());
  for (const auto& item : data.Items) {
    EXPECT_TRUE(laidOut.count(item.Id)) << Foundation::EnumExtensions::NameOf(item.Id);
  }
}

}  // namespace
}  // namespace Korvane::Testing
