/*
 * Checks that a list control draws a separator after each shown item except the last shown one,
 * and keeps this right as items are added, hidden, removed or deleted. Each item sits in a
 * container that owns the separator and header states. The fixture reads one flag per container,
 * in list order, so a test can compare the whole row at once.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "Platform.UI/VisualStateManager.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/SeparatedItemsControl.h"

namespace Korvane::UI::Controls {
namespace {

class SeparatedItemsControlTest : public Testing::QtTest {
protected:
  std::vector<bool> Separators() const {
    std::vector<bool> shown;
    for (int i = 0; i < control.Count(); ++i) shown.push_back(control.ContainerFromIndex(i)->IsSeparatorVisible());
    return shown;
  }
  std::vector<bool> ContainersShown() const {
    std::vector<bool> shown;
    // isHidden() tells whether the container itself was hidden, so the answer does not depend on
    // the control being shown.
    for (int i = 0; i < control.Count(); ++i) shown.push_back(!control.ContainerFromIndex(i)->isHidden());
    return shown;
  }
  SeparatedItemsControl control;
};

TEST_F(SeparatedItemsControlTest, EveryShownItemButTheLastHasItsSeparator) {
  auto* a = new QLabel("Material");
  auto* b = new QLabel("Colour");
  auto* c = new QLabel("Roughness");
  control.AddItem(a);
  // The extra parentheses keep commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Separators(), (std::vector<bool>{false})) << "a single item";
  control.AddItem(b);
  control.AddItem(c);
  control.show();
  EXPECT_EQ(Separators(), (std::vector<bool>{true, true, false}));

  // Hiding c hides its container and makes b the last shown item, so b loses its separator
  // although it is not last in the list.
  c->hide();
  EXPECT_EQ(ContainersShown(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Separators(), (std::vector<bool>{true, false, false}));
  c->show();
  EXPECT_EQ(ContainersShown(), (std::vector<bool>{true, true, true})) << "its container comes back";
  EXPECT_EQ(Separators(), (std::vector<bool>{true, true, false}));

  // Removing an item hands it back: the test deletes c itself afterwards, so the control must
  // neither delete it nor keep using it.
  control.RemoveItem(c);
  EXPECT_EQ(Separators(), (std::vector<bool>{true, false}));
  delete c;
  b->hide();
  EXPECT_EQ(Separators(), (std::vector<bool>{false, false}));
  b->show();
  // No RemoveItem comes first here. The control has to notice the deletion itself and drop the
  // container, leaving a as the only item without a separator.
  delete b;  // by its owner, while listed
  EXPECT_EQ(control.Count(), 1);
  EXPECT_EQ(Separators(), (std::vector<bool>{false}));
}

TEST_F(SeparatedItemsControlTest, ContainersAreUsedAsTheyAreAndShowTheirStates) {
  // An item that already is a container is listed as it stands, while the plain label gets a
  // container made for it.
  auto* own = new SeparatedItemsControlItem;
  own->SetHeader("Lighting");
  control.AddItem(own);
  control.AddItem(new QLabel("Exposure"));
  EXPECT_EQ(control.ContainerFromIndex(0), own);
  EXPECT_EQ(Platform::UI::VisualStateManager::CurrentState(own, "SeparatorStates"), "Normal");
  EXPECT_EQ(Platform::UI::VisualStateManager::CurrentState(own, "HeaderStates"), "HeaderShown");
  auto* second = control.ContainerFromIndex(1);
  EXPECT_EQ(Platform::UI::VisualStateManager::CurrentState(second, "SeparatorStates"), "HideSeparator");
  EXPECT_EQ(Platform::UI::VisualStateManager::CurrentState(second, "HeaderStates"), "EmptyHeader");
  // An empty header counts as no header, so the state goes back at runtime too.
  own->SetHeader("");
  EXPECT_EQ(Platform::UI::VisualStateManager::CurrentState(own, "HeaderStates"), "EmptyHeader");
}

}  // namespace
}  // namespace Korvane::UI::Controls
