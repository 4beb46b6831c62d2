/*
 * Exercises the flyout in which the user picks one mode of an enumeration, shown as one or more
 * groups. The flyout holds the current mode, and a group answers with it only when the mode is
 * among its own. A pick made in a group goes through the flyout, which leaves a breadcrumb,
 * announces the selection and asks to be closed. The fixture writes breadcrumbs and events into
 * one log, so the tests can check their order across sources.
 */
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Testing {
namespace {

using Foundation::BoxedEnum;
using ModelCore::FilletChamferToolSubtype;
using Overlay::NewSideMenu::Flyouts::ModeGroupViewModel;
using Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel;
using Overlay::NewSideMenu::Flyouts::ModeViewModel;
using ModeType = ModeViewModel::ModeType;
using ModelCore::ConstructionGeometryToolType;

class RecordingCollector : public Diagnostics::NullBreadCrumbCollector {
public:
  // Borrows the fixture's log and does not own it, so the log has to outlive this collector's use.
  explicit RecordingCollector(std::vector<std::string>* log) : _log(log) {}
  void AddClickBreadCrumb(const std::string& name) override { _log->push_back("crumb " + name); }

private:
  std::vector<std::string>* _log;
};

class ModeSelectionFlyoutTest : public ::testing::Test {
protected:
  void SetUp() override { Diagnostics::BreadCrumbCollector::SetInstance(std::make_shared<RecordingCollector>(&log)); }
  // Takes the collector out before the fixture, and with it the log it points to, is destroyed.
  void TearDown() override { Diagnostics::BreadCrumbCollector::SetInstance(nullptr); }

  // Everything the flyout and its groups announce, in order.
  void Follow(ModeSelectionSideMenuFlyoutViewModel& flyout) {
    subscriptions.push_back(flyout.SelectionChanged.Subscribe(
        [this](const BoxedEnum& mode) { log.push_back("selection " + std::string(mode.Name())); }));
    subscriptions.push_back(flyout.PopoverDone.Subscribe([this] { log.push_back("done"); }));
    // The index is captured by value, so each handler keeps its own group's number after the loop
    // has moved on.
    for (std::size_t i = 0; i < flyout.ModeGroups().size(); ++i) {
      subscriptions.push_back(flyout.ModeGroups()[i]->PropertyChanged.Subscribe(
          [this, i](const std::string& name) { log.push_back("group" + std::to_string(i) + " " + name); }));
    }
  }

  // Lists a group's modes in display order and marks the disabled ones, which stay in the list,
  // unlike hidden ones.
  static std::vector<std::string> Modes(const ModeGroupViewModel& group) {
    std::vector<std::string> names;
    for (const auto& mode : group.SelectableModes())
      names.push_back(std::string(mode->Mode().Name()) + (mode->IsEnabled() ? "" : " (disabled)"));
    return names;
  }

  std::vector<std::string> log;
  std::vector<Subscription> subscriptions;
};

TEST_F(ModeSelectionFlyoutTest, OneGroupOfTheWholeEnumerationLessTheHiddenWithTheDisabledMarked) {
  using C = ConstructionGeometryToolType;
  // The arguments after the type are the disabled modes, then the hidden ones. The hidden mode is
  // given twice to show that a duplicate does no harm.
  ModeSelectionSideMenuFlyoutViewModel flyout(C::AxisWithFaceAndPoint, ModeType::Tool, {C::AxisWithEdge}, {C::AxisWithRevolvedFace, C::AxisWithRevolvedFace});
  ASSERT_EQ(flyout.ModeGroups().size(), 1u);
  const auto& group = *flyout.ModeGroups()[0];
  std::vector<std::string> expected;
  // The expectation is built from the enumeration itself, and the fixed count and names below
  // guard against both sides going wrong together.
  for (const auto& value : BoxedEnum(C::AxisWithFaceAndPoint).AllValues()) {
    if (value == BoxedEnum(C::AxisWithRevolvedFace)) continue;
    expected.push_back(std::string(value.Name()) + (value == BoxedEnum(C::AxisWithEdge) ? " (disabled)" : ""));
  }
  EXPECT_EQ(Modes(group), expected);
  ASSERT_EQ(expected.size(), 11u);
  EXPECT_EQ(expected[0], "AxisWithEdge (disabled)");
  EXPECT_EQ(expected[2], "AxisWithTwoPoints");
  EXPECT_EQ(group.TitleOverride(), std::nullopt);
  EXPECT_EQ(group.CurrentMode()->Mode(), BoxedEnum(C::AxisWithFaceAndPoint));
  // Compares pointers: the group returns the flyout's own mode object, not an equal copy.
  EXPECT_EQ(group.CurrentMode(), flyout.CurrentMode());
  EXPECT_EQ(flyout.CurrentMode()->Type(), ModeType::Tool);
  // The current mode may not be hidden, since the flyout would then have a selection that no group
  // can show.
  EXPECT_THROW(ModeSelectionSideMenuFlyoutViewModel(C::AxisWithFaceAndPoint, ModeType::Tool, {}, {C::AxisWithFaceAndPoint}), std::invalid_argument);
}

TEST_F(ModeSelectionFlyoutTest, AFilletOrChamferSubtypeHasTheAdvancedChamferApart) {
  ModeSelectionSideMenuFlyoutViewModel flyout(FilletChamferToolSubtype::TwoDistanceChamfer, ModeType::Tool, {}, {},
                                              "Fillet");
  ASSERT_EQ(flyout.ModeGroups().size(), 2u);
  const auto& first = *flyout.ModeGroups()[0];
  const auto& second = *flyout.ModeGroups()[1];
  EXPECT_EQ(Modes(first), (std::vector<std::string>{"Auto"}));
  EXPECT_EQ(first.TitleOverride(), "Fillet");
  // The current mode belongs to the second group, so the first has none, although the flyout does.
  EXPECT_EQ(first.CurrentMode(), nullptr);
  EXPECT_EQ(Modes(second), (std::vector<std::string>{"TwoDistanceChamfer"}));
  EXPECT_EQ(second.TitleOverride(), "Overlay.SBIMenu.chamfer.advanced");
  EXPECT_EQ(second.CurrentMode(), flyout.CurrentMode());

  Follow(flyout);
  flyout.ModeGroups()[0]->SetCurrentMode(first.SelectableModes()[0]);
  // The order is part of the contract: breadcrumb and selection come first, then the group that
  // lost the mode, then the request to close, and last the group where the pick was made.
  EXPECT_EQ(log, (std::vector<std::string>{"crumb ModelCore.FilletChamferToolSubtype.Auto", "selection Auto",
                                           "group1 CurrentMode", "done", "group0 CurrentMode"}));
  EXPECT_EQ(first.CurrentMode(), flyout.CurrentMode());
  EXPECT_EQ(second.CurrentMode(), nullptr);
}

TEST_F(ModeSelectionFlyoutTest, PickingTheCurrentModeRaisesNothingAndNoneOnlyCloses) {
  ModeSelectionSideMenuFlyoutViewModel flyout(FilletChamferToolSubtype::Auto, ModeType::Tool);
  Follow(flyout);
  // The same mode is picked again through the group and through the flyout; both paths must notice
  // that nothing changes and not even ask to close.
  flyout.ModeGroups()[0]->SetCurrentMode(flyout.CurrentMode());
  flyout.SetCurrentMode(flyout.CurrentMode());
  EXPECT_TRUE(log.empty());

  // The list of another group dropping its selection: no pick, only its own notification.
  flyout.ModeGroups()[1]->SetCurrentMode(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"group1 CurrentMode"}));
  log.clear();

  // Clearing the mode on the flyout itself drops the selection and closes, with no breadcrumb, no
  // SelectionChanged and no group notification.
  flyout.SetCurrentMode(nullptr);
  EXPECT_EQ(flyout.CurrentMode(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(ModeSelectionFlyoutTest, AGroupOutlivingItsFlyoutAnswersNothing) {
  std::shared_ptr<ModeGroupViewModel> group;
  {
    ModeSelectionSideMenuFlyoutViewModel flyout(FilletChamferToolSubtype::Auto, ModeType::Tool);
    // The shared pointer keeps the group alive past the block, while the flyout it belongs to is
    // destroyed there.
    group = flyout.ModeGroups()[0];
  }
  EXPECT_EQ(group->CurrentMode(), nullptr);
  // Nothing is subscribed here, so the log could only be filled by a breadcrumb; an empty log
  // means the pick was not recorded.
  group->SetCurrentMode(group->SelectableModes()[0]);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace Korvane::Testing
