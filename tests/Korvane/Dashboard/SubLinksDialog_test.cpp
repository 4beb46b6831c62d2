/*
 * Checks the sub-links dialog against the course that CourseWithSubLinks builds: which sections,
 * links and images it shows, and what a press on each link launches and records. The same item is
 * then thinned out step by step until the dialog refuses it.
 */
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

TEST_F(LearnContentTest, SubLinksDialogSectionsAndLinks) {
  Start(0);
  StartRecording();
  auto dialog = Platform::UI::MakeDialog<SubLinksDialog>(CourseWithSubLinks());
  App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  EXPECT_EQ(dialog->TitleText->text(), Platform::UI::Tr("Learn.BeginnersCourse2.title"));
  EXPECT_EQ(dialog->CloseButton()->text(), Platform::UI::Tr("General.cancel"));
  EXPECT_FALSE(dialog->CardImage->isHidden());
  ASSERT_EQ(dialog->SectionHeaders.size(), 2u);
  EXPECT_FALSE(dialog->SectionHeaders[0]->isHidden());
  EXPECT_TRUE(dialog->SectionHeaders[1]->isHidden());  // untitled: no room taken, its link still shows
  ASSERT_EQ(dialog->Links.size(), 3u);
  EXPECT_FALSE(dialog->Links[2]->isHidden());
  EXPECT_FALSE(dialog->Links[0]->Image->isHidden());
  EXPECT_TRUE(dialog->Links[1]->Image->isHidden());  // no image name

  // The press goes straight to the link widget as a mouse event. The predicate is never true, so
  // events run for the whole limit of 50, which gives a press that should do nothing time to do
  // something.
  auto press = [&](int link) {
    auto* target = dialog->Links[link];
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &down);
    ProcessEventsUntil([] { return false; }, 50);
  };
  press(0);
  press(0);
  EXPECT_EQ(launcher->launched, (std::vector<std::string>{"https://example.org/v", "https://example.org/v"}));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"onboarding_tutorial_video_started", "onboarding_tutorial_video_started"}));
  // The video is reported by the title keys of section and link joined with a dash, not by the
  // translated titles.
  EXPECT_EQ(Analytics::Testing::TextOf(tool->events[0], "video"), "Learn.BeginnersCourse2.Section.sketching - Link.video");
  press(1);  // an onboarding restart does nothing here
  EXPECT_EQ(launcher->launched.size(), 2u);
  EXPECT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  press(2);
  EXPECT_EQ(launcher->launched.back(), "https://example.org/p");
  EXPECT_EQ(OpenDialog(), dialog.get());  // stays open

  // Thin or broken modal content: no sections, an empty section, a link without action or
  // image; a card without modal content is refused.
  DashboardContentItem thin = CourseWithSubLinks();
  thin.ImageName = "Learn/none";
  // An empty section adds no link, so the one link comes from the second section, whose item has
  // neither action nor image.
  thin.ModalContent->Sections = {{DashboardLocalizableString{"Learn.BeginnersCourse2.Section.sketching"}, {}},
                                 {std::nullopt, {DashboardModalItem{}}}};
  auto thinDialog = Platform::UI::MakeDialog<SubLinksDialog>(thin);
  EXPECT_TRUE(thinDialog->CardImage->isHidden());
  ASSERT_EQ(thinDialog->Links.size(), 1u);
  launcher->launched.clear();
  thinDialog->OnSectionContentPointerPressed(thinDialog->Links[0]->Link());
  EXPECT_TRUE(launcher->launched.empty());
  // An empty section list still makes a dialog without links; an absent ModalContent throws.
  thin.ModalContent->Sections.clear();
  EXPECT_TRUE(Platform::UI::MakeDialog<SubLinksDialog>(thin)->Links.empty());
  thin.ModalContent.reset();
  EXPECT_THROW(Platform::UI::MakeDialog<SubLinksDialog>(thin), std::invalid_argument);
}

}  // namespace
}  // namespace Korvane::Testing
