/*
 * Checks how learn cards get their width, colours, image and texts. The first part is tables run
 * against static functions of the learn tab, the card and the sub-links dialog, with the
 * application theme set before each colour or image row, as those results can depend on it. The
 * second part hands one card two items in turn to see that nothing of the first is left.
 */
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

TEST_F(LearnContentTest, CardWidthsColoursAndImages) {
  struct Width {
    double content, slot;
  };
  // The rows fit a slot that includes a gap of 12, with as many columns of at least 317 as go into
  // content plus 12, and at least one. For 1000, 1012 / 317 gives 3 columns, and 1012 / 3 rounded
  // down is 337; 1280 gives 4 columns of 1292 / 4 = 323.
  for (const auto& c : std::vector<Width>{{200, 212}, {0, 12}, {305, 317}, {622, 317}, {1000, 337}, {1280, 323}})
    EXPECT_EQ(LearnTab::CalculateCardWidth(c.content), c.slot) << c.content;

  struct Colours {
    App::ApplicationTheme app;
    ItemTheme item;
    QColor title, label;
  };
  const QColor black(0, 0, 0), white(255, 255, 255), label40(0, 0, 0, 0x66), label80(255, 255, 255, 0xCC);
  // Auto follows the application, while an item's own theme decides by itself, Dark with black
  // text and Light with white. The label uses the title's colour at alpha 0x66 or 0xCC, which is
  // 40 % or 80 %.
  for (const auto& c : std::vector<Colours>{{App::ApplicationTheme::Light, ItemTheme::Auto, black, label40},
                                            {App::ApplicationTheme::Dark, ItemTheme::Auto, white, label80},
                                            {App::ApplicationTheme::Dark, ItemTheme::Dark, black, label40},
                                            {App::ApplicationTheme::Light, ItemTheme::Light, white, label80}}) {
    Platform::UI::ApplicationStyle::SetRequestedTheme(c.app);
    EXPECT_EQ(LearnItemCard::GetTitleColor(c.item), c.title);
    EXPECT_EQ(LearnItemCard::GetCardTypeTextColor(c.item), c.label);
  }

  struct Image {
    App::ApplicationTheme app;
    const char* name;
    const char* uri;
    bool found;
  };
  for (const auto& c : std::vector<Image>{
           {App::ApplicationTheme::Light, "Learn/bracket-mount", "ms-appx:///Assets/Images/Learn/bracket-mount.png", true},
           {App::ApplicationTheme::Dark, "Learn/bracket-mount", "ms-appx:///Assets/Images/Learn/bracket-mount.png", true},
           {App::ApplicationTheme::Light, "Learn/story-foundations", "ms-appx:///Assets/Images/Learn/story-foundations-light.png", true},
           {App::ApplicationTheme::Dark, "Learn/story-foundations", "ms-appx:///Assets/Images/Learn/story-foundations-dark.png", true},
           {App::ApplicationTheme::Light, "Learn/none", "ms-appx:///Assets/Images/Learn/none-light.png", false},
           {App::ApplicationTheme::Light, "../../../etc/passwd", "ms-appx:///Assets/Images/../../../etc/passwd-light.png", false}}) {
    SCOPED_TRACE(c.name);
    Platform::UI::ApplicationStyle::SetRequestedTheme(c.app);
    EXPECT_EQ(LearnItemCard::GetImageUri(c.name), c.uri);
    EXPECT_EQ(SubLinksDialog::GetImageUri(c.name), c.uri);
    EXPECT_EQ(!LearnItemCard::ImageFor(c.name).isNull(), c.found);
  }

  // One card shows item after item: a text the next item lacks is not kept from the one before.
  LearnItemCard card;
  int refreshes = 0;
  // The comparison adds 1 for an "Item" notice and 0 for others, so two SetItem calls must give
  // exactly 2.
  auto counted = card.PropertyChanged.Subscribe([&](const std::string& name) { refreshes += name == "Item"; });
  DashboardContentItem titled = CourseWithSubLinks();
  titled.Attribute = DashboardLocalizableString{"Learn.Card.course"};
  card.SetItem(titled);
  EXPECT_EQ(card.TitleText(), Platform::UI::Tr("Learn.BeginnersCourse2.title"));
  EXPECT_EQ(card.CardTypeText(), Platform::UI::Tr("Learn.Card.course"));
  EXPECT_TRUE(card.HasImage());
  EXPECT_EQ(card.TitleColor(), white);
  card.SetItem(DashboardContentItem{});
  EXPECT_EQ(card.TitleText(), "");
  EXPECT_EQ(card.SubtitleText(), "");
  EXPECT_EQ(card.CardTypeText(), "");
  EXPECT_FALSE(card.HasImage());
  EXPECT_EQ(refreshes, 2);
}

}  // namespace
}  // namespace Korvane::Testing
