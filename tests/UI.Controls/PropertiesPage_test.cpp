/*
 * Checks a properties page and the outline inside it, which carries the title, the content, the
 * footer with the done button and the back button. The caller sets content, title and dismissal
 * mode on the page, and the page hands them to its outline when it is first shown. Later changes
 * go straight through, and a click on either button of the outline comes back as the page's
 * Dismissed event.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>

#include "Platform.UI/Texts.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/BackButton.h"
#include "UI.Controls/PropertiesPage.h"

namespace Korvane::UI::Controls {
namespace {

class PropertiesPageTest : public Testing::QtTest {};

TEST_F(PropertiesPageTest, DismissalModes) {
  PropertiesPageOutline outline;
  // isVisible() is true only when the parents are shown too, so the outline has to be shown before
  // its parts are checked.
  outline.show();
  struct Case {
    DismissalMode mode;
    bool footer;
    bool back;
  };
  EXPECT_TRUE(outline._footer->isVisible()) << "Done by default";
  EXPECT_FALSE(outline._backButton->isVisible());
  // The default mode comes last, so it is also reached by a switch that must bring the footer back
  // and hide the back button.
  for (const Case& c : {Case{DismissalMode::Back, false, true}, Case{DismissalMode::None, false, false},
                        Case{DismissalMode::Done, true, false}}) {
    outline.SetDismissalMode(c.mode);
    EXPECT_EQ(outline._footer->isVisible(), c.footer) << int(c.mode);
    EXPECT_EQ(outline._backButton->isVisible(), c.back) << int(c.mode);
  }
  EXPECT_EQ(outline._doneButton->text(), Platform::UI::Tr("General.done"));
  EXPECT_EQ(outline.titleText->text(), Platform::UI::Tr("Visualization.Common.Properties.title"));
}

TEST_F(PropertiesPageTest, BothButtonsDismissThroughThePage) {
  PropertiesPage page;
  int dismissed = 0;
  page.Dismissed.Add([&] { ++dismissed; });
  page.show();
  // The first click happens in the default mode and the second after the switch to Back, so each
  // button is used in the mode that shows it.
  page._pageOutline->_doneButton->click();
  page.SetDismissalMode(DismissalMode::Back);
  page._pageOutline->_backButton->click();
  EXPECT_EQ(dismissed, 2);
}

TEST_F(PropertiesPageTest, ThePageSetsContentTitleAndModeOnItself) {
  PropertiesPage untitled;
  untitled.show();
  // An outline on its own starts with the default title, as the first test shows; a page without a
  // title replaces that with nothing and the title text is hidden.
  EXPECT_FALSE(untitled._pageOutline->Title()) << "an unset title carries over the default";
  EXPECT_FALSE(untitled._pageOutline->titleText->isVisible());

  PropertiesPage page;
  // The label is created without a parent; nothing in the test deletes it, so the page has to take
  // it over.
  auto* content = new QLabel("Roughness");
  page.SetPageContent(content);
  page.SetTitle("Material");
  page.SetDismissalMode(DismissalMode::Back);
  EXPECT_EQ(page._pageOutline->PageContent(), nullptr) << "carried over when first shown";
  page.show();
  EXPECT_EQ(page._pageOutline->PageContent(), content);
  EXPECT_TRUE(content->isVisible());
  EXPECT_EQ(page._pageOutline->titleText->text(), "Material");
  EXPECT_EQ(page._pageOutline->DismissalMode(), DismissalMode::Back);
  page.SetTitle("Environment");
  EXPECT_EQ(page._pageOutline->titleText->text(), "Environment") << "and follows later changes";

  PropertiesPage neverShown;
  neverShown.SetPageContent(new QLabel("owned by the page"));  // no leak when the page goes unshown
}

}  // namespace
}  // namespace Korvane::UI::Controls
