/*
 * Shows each small panel through its generator on an 800 by 600 NonModalPanel, then drives it from
 * both sides: view model setters must show in the widgets, and clicks or slider events must reach
 * the view model. Show puts a panel on the layer and waits until it is loaded, since sizes and
 * positions are read afterwards. The layer keeps the panels until TearDown clears them. The ring
 * tests share one view model whose handler records how the tutorial was finished.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/NonModals/OnboardingProgressRing.h"
#include "Korvane/NonModals/SmallPanels.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyout.h"
#include "UI.Controls/KorvaSlider.h"
#include "Platform.UI/ProgressRing.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::NonModals {
namespace {

using Korvane::Testing::ProcessEventsUntil;
using Layout::NonModalContainer;
using Layout::NonModalPanel;

// Stands in for the tutorial itself: onboarding counts as showing, and of the commands only Finish
// leaves a trace, so a test can tell whether and how often the tutorial was ended.
class RecordingOnboardingHandler : public ModelCore::IMTOnboardingHandler {
public:
  bool IsShowingOnboarding() const override { return true; }
  void SetOverlayOnboardingControllerDelegate(ModelCore::IMTOverlayOnboardingControllerDelegate*) override {}
  ModelCore::IMTOverlayOnboardingControllerDelegate* OverlayOnboardingControllerDelegate() const override { return nullptr; }
  void Init(ModelCore::OnboardingTypeEnum, ModelCore::ModelingSetupEnum, bool) override {}
  void Play() override {}
  void Deinit() override {}
  void ShowNextStep() override {}
  void SkipCurrentStep() override {}
  void ResetCurrentStep() override {}
  // Kept as plain numbers, in call order, so that an expected list such as {2} checks both the
  // type and the number of calls.
  void Finish(ModelCore::OnboardingFinishType type) override { finishes.push_back(static_cast<int>(type)); }
  void SetupForVideo() override {}
  std::vector<int> finishes;
};

// The small panels on a floating-panel layer in a shown window, with the packaged texts.
class SmallPanelsTest : public Korvane::Testing::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Each test gets its own mock settings, installed before any panel is made, because the ring
    // tests change the side menu preference.
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    panel = new NonModalPanel(window.get());
    // The position tests rely on this size: 800 is the right edge for the line hint, and the
    // corner checks on the rings assume it too.
    panel->setGeometry(0, 0, 800, 600);
    panel->show();
  }
  void TearDown() override {
    // The panels go first, and their deferred deletes are run while the layer and the window are
    // still there.
    panel->NonModals().Clear();
    Korvane::Testing::FlushDeferredDeletes();
    DialogTest::TearDown();
  }
  // Makes the content, tags it with its view model and appends it to the layer, then waits for its
  // container to load. The view model is moved only after CreateContent has used it. A generator
  // that made another type of view gives null here, so callers assert the result before using it.
  template <typename View>
  View* Show(Layout::INonModalContentGenerator& generator, std::shared_ptr<Layout::INonModalViewModel> viewModel) {
    auto* content = generator.CreateContent(viewModel);
    content->SetTag(std::move(viewModel));
    panel->NonModals().Append(content);
    EXPECT_TRUE(ProcessEventsUntil([&] { return NonModalPanel::ContainerOf(content)->IsLoaded(); }));
    return dynamic_cast<View*>(content);
  }

  std::shared_ptr<RecordingOnboardingHandler> handler = std::make_shared<RecordingOnboardingHandler>();
  std::shared_ptr<OnboardingProgressRingViewModel> ring = std::make_shared<OnboardingProgressRingViewModel>(handler);
  NonModalPanel* panel = nullptr;
};

// The side menu in use picks the ring; each follows the tutorial's progress as it comes.
TEST_F(SmallPanelsTest, TheRingOfTheSideMenuInUseFollowsTheProgress) {
  // One generator makes both rings, so the preference has to be read at each CreateContent and not
  // once. The first ring stays on the layer after the switch, and both then follow the same view
  // model.
  OnboardingProgressRingGenerator generator;
  Preferences::UserPreferences::SetNewSideMenuEnabled(true);
  auto* modern = Show<OnboardingProgressRing>(generator, ring);
  ASSERT_TRUE(modern);
  Preferences::UserPreferences::SetNewSideMenuEnabled(false);
  auto* classic = Show<OldOnboardingProgressRing>(generator, ring);
  ASSERT_TRUE(classic);
  EXPECT_EQ(classic->ViewModel(), ring);

  struct Case {
    float progress;
    const char* text;
    bool enabled;
    double ringValue;
  };
  // The ring shows the progress times 100 and stops at 100: a third gives about 33.33, and 1.5
  // gives 100, not 150. The enabled flag goes on and off again over the cases, so both directions
  // are checked.
  for (const Case& c : {Case{0.0f, "Step 1 of 3", false, 0}, Case{1.0f / 3, "Step 2 of 3", true, 100.0 / 3},
                        Case{1.0f, "", true, 100}, Case{1.5f, "Step 9", false, 100}}) {
    SCOPED_TRACE(c.text);
    ring->SetProgressValue(c.progress);
    ring->SetProgressText(c.text);
    ring->SetIsProgressControlEnabled(c.enabled);
    EXPECT_NEAR(modern->progressRing->Value(), c.ringValue, 1e-4);
    EXPECT_NEAR(classic->progressRing->Value(), c.ringValue, 1e-4);
    EXPECT_EQ(classic->progressText->text(), c.text);
    // While the control is disabled the classic ring lets the mouse through to whatever lies under
    // it.
    EXPECT_EQ(classic->rootGrid->testAttribute(Qt::WA_TransparentForMouseEvents), !c.enabled);
  }
  // Both sit in the top-right corner, clear of the side menus.
  EXPECT_GT(NonModalPanel::ContainerOf(modern)->CanvasLeft(), 600);
  EXPECT_LT(NonModalPanel::ContainerOf(modern)->CanvasTop(), 40);
  EXPECT_GT(NonModalPanel::ContainerOf(classic)->CanvasLeft(), 400);
}

// Tapping the classic ring asks first: Continue leaves the tutorial running, Quit ends it, and
// while the tutorial is between steps a tap asks nothing.
TEST_F(SmallPanelsTest, TheClassicRingQuitsOnlyWhenConfirmed) {
  Preferences::UserPreferences::SetNewSideMenuEnabled(false);
  OnboardingProgressRingGenerator generator;
  auto* view = Show<OldOnboardingProgressRing>(generator, ring);
  ASSERT_TRUE(view);
  ring->SetProgressText("Step 1 of 3");

  QTest::mouseClick(view->rootGrid, Qt::LeftButton);
  Korvane::Testing::FlushDeferredDeletes();
  EXPECT_FALSE(OpenDialog()) << "not enabled yet";

  ring->SetIsProgressControlEnabled(true);
  // The handler's list grows over both turns, so Continue has to come first: it must leave the
  // list empty, and Quit then adds exactly one entry.
  const std::pair<const char*, std::vector<int>> answers[] = {{"General.continue", {}}, {"Onboarding.General.quit", {2}}};
  for (const auto& [answer, finishes] : answers) {
    SCOPED_TRACE(answer);
    QTest::mouseClick(view->rootGrid, Qt::LeftButton);
    UI::Controls::ConfirmDialog* dialog = nullptr;
    // The dialog is waited for, not expected at once after the click; the condition also stores it
    // for the checks below.
    ASSERT_TRUE(ProcessEventsUntil([&] { return (dialog = dynamic_cast<UI::Controls::ConfirmDialog*>(OpenDialog())); }));
    EXPECT_EQ(dialog->TitleBlock->text(), Q("Onboarding.General.quitTasks"));
    QPushButton* chosen = nullptr;
    // The button is found by its translated text, so the test does not depend on the order of the
    // buttons.
    for (QPushButton* button : dialog->ButtonsPanel->findChildren<QPushButton*>())
      if (button->text() == Q(answer)) chosen = button;
    ASSERT_TRUE(chosen);
    Click(chosen);
    // The dialog has to be gone before the next turn, or OpenDialog would find the old one.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !OpenDialog(); }));
    EXPECT_EQ(handler->finishes, finishes);
  }
}

// The box shows the title and the state; each click is one change, raised once; a change from the
// tool shows without being raised back.
TEST_F(SmallPanelsTest, TheCheckBoxRaisesEachChangeOnce) {
  auto vm = std::make_shared<CheckBoxWithTextViewModel>();
  vm->SetTitle("Copy");
  std::vector<bool> raised;
  auto subscription = vm->IsCheckedChanged.Subscribe([&](bool value) { raised.push_back(value); });
  CheckBoxWithTextNonModalGenerator generator;
  auto* view = Show<CheckBoxWithText>(generator, vm);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->checkBox->text(), "Copy");
  EXPECT_FALSE(view->checkBox->isChecked());

  QTest::mouseClick(view->checkBox, Qt::LeftButton);
  EXPECT_TRUE(vm->IsChecked());
  QTest::mouseClick(view->checkBox, Qt::LeftButton);
  EXPECT_FALSE(vm->IsChecked());
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));

  vm->SetIsChecked(true);
  // Setting the same value again is no change: the two calls add a single true to the list.
  vm->SetIsChecked(true);
  EXPECT_TRUE(view->checkBox->isChecked());
  EXPECT_EQ(raised, (std::vector<bool>{true, false, true}));
  vm->SetTitle("Orient automatically");
  EXPECT_EQ(view->checkBox->text(), "Orient automatically");
}

// The classic menu's opacity panel stands at the bottom centre, inside the layer, and keeps its
// slider, its text and the image's opacity together.
TEST_F(SmallPanelsTest, TheOpacityPanelKeepsSliderTextAndImageTogether) {
  auto vm = std::make_shared<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel>();
  // Collects each opacity sent to the image. The exact list at the end also shows that opening the
  // panel at 100% sends none.
  std::vector<double> alphas;
  vm->SetImageAlpha = [&](double alpha) { alphas.push_back(alpha); };
  OpacitySliderNonModalGenerator generator;
  auto* view = Show<OpacitySlider>(generator, vm);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->ViewModel(), vm);
  EXPECT_EQ(view->slider->percentageText->text(), "100%");
  // The view's rectangle in the layer's coordinates, so that it can be compared with the layer's
  // own size.
  const QRect onLayer(view->mapTo(panel, QPoint(0, 0)), view->size());
  EXPECT_TRUE(panel->rect().contains(onLayer));
  EXPECT_NEAR(onLayer.center().x(), panel->width() / 2, 1);
  EXPECT_GT(onLayer.top(), panel->height() / 2);

  vm->SetPercentage(40);
  EXPECT_EQ(view->slider->percentageText->text(), "40%");
  EXPECT_EQ(view->slider->slider->Value(), 40);
  // The slider's own drags are the flyout's, shared with the side menu.
  using UI::Controls::ChangeState;
  using UI::Controls::ContinuousValueChangedArgs;
  auto* slider = view->slider->slider;
  // The fraction is cut off, not rounded: 25.5 becomes 25, the text reads 25% and the image gets
  // 0.25.
  slider->ContinuousValueChanged(slider, ContinuousValueChangedArgs(ChangeState::Update, 25.5));
  EXPECT_EQ(vm->Percentage(), 25);
  EXPECT_EQ(view->slider->percentageText->text(), "25%");
  EXPECT_EQ(alphas, (std::vector<double>{0.4, 0.25}));
}

// The hint stands centred above its point, inside the layer, and below the point near the top.
TEST_F(SmallPanelsTest, TheLineHintFollowsItsPointInsideTheLayer) {
  auto vm = std::make_shared<LineToolTipViewModel>();
  vm->SetTooltipLocation({400, 300});
  LineToolTipNonModalGenerator generator;
  auto* view = Show<LineToolTip>(generator, vm);
  ASSERT_TRUE(view);
  // The hint is rich text, so both translated parts are escaped before the key's name is set in
  // bold.
  EXPECT_EQ(view->hintText->text(), Q("Overlay.Tooltip.Line.Win").toHtmlEscaped() + "<b>" +
                                        Q("General.keyboard.backspace.Win").toHtmlEscaped() + "</b>");
  QWidget* bubble = view->findChild<QWidget*>("Border");
  ASSERT_TRUE(bubble);
  // Where the hint as seen stands on the layer.
  auto seen = [&] { return QRect(bubble->mapTo(panel, QPoint(0, 0)), bubble->size()); };
  const int w = bubble->width(), h = bubble->height();
  // With more than 60 pixels of width, half the bubble is at least 30, so the points at x 5 and
  // 790 really would push it over the edges.
  ASSERT_GT(w, 60);
  const int spacing = LineToolTip::kLineTooltipSpacing;

  struct Case {
    float x, y;
    int left, top;
  };
  // For a bubble 100 wide and 40 high, x 400 gives left 350. At x 5 the left would be -45 and is
  // held at 0; at x 790 it would be 740 and is held at 700. At y 30 there is no room for 40 above,
  // so the hint goes below the point.
  for (const Case& c : {Case{400, 300, 400 - w / 2, 300 - h - spacing}, Case{5, 300, 0, 300 - h - spacing},
                        Case{790, 300, 800 - w, 300 - h - spacing}, Case{400, 30, 400 - w / 2, 30 + spacing}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    vm->SetTooltipLocation({c.x, c.y});
    EXPECT_NEAR(seen().left(), c.left, 1);
    EXPECT_NEAR(seen().top(), c.top, 1);
  }
  EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the drawing goes on under it";
}

}  // namespace
}  // namespace Korvane::NonModals
