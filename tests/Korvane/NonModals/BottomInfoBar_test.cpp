/*
 * Drives the bottom info bar the way the editor does: a test raises the editor's selection event
 * with a summary and measured values, then reads the bar's widgets. The event passes from the
 * editor to the view model built on it and on to the view. The widgets are read straight after
 * each report with no event loop run between, so the bar has to update within the call. The last
 * test checks a single measurement row on its own, without the bar.
 */
#include "Korvane/NonModals/BottomInfoBar.h"

#include <gtest/gtest.h>

#include <QTest>

#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTSelectionMeasurements.h"
#include "ModelCore/NumberFormatter.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::NonModals {
namespace {

using ModelCore::MeasurementResultType;
using ModelCore::MTMeasuredValue;
using Overlay::BottomInfoBar::BottomInfoBarViewModel;
using Overlay::BottomInfoBar::MeasurementItemControl;

class BottomInfoBarTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    // The expected texts such as "12.5 mm" need a point whatever the machine's locale; TearDown
    // lifts the setting so that it does not reach later tests.
    ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(".");
    view.SetViewModel(vm);
    // As on the panel layer: the bar's holder is shown, the bar decides its own visibility.
    view.setParent(&holder);
    // A child widget's isVisible() is true only while its ancestors are shown too, so without this
    // every check for a visible part would fail.
    holder.show();
  }
  void TearDown() override {
    ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt);
    QtTest::TearDown();
  }
  void Report(std::string summary, std::vector<MTMeasuredValue> values) {
    editor->SelectionInfoUpdated.Raise(ModelCore::MakeSelectionMeasurementInfo(std::move(summary), std::move(values), nullptr));
  }
  std::vector<QString> Rows() const {
    std::vector<QString> rows;
    for (MeasurementItemControl* item : view.Items()) rows.push_back(item->measurementsLabel->text());
    return rows;
  }

  // Declared before the view model, whose initializer uses it.
  std::shared_ptr<ModelCore::MTModelEditor> editor = std::make_shared<ModelCore::MTModelEditor>();
  std::shared_ptr<BottomInfoBarViewModel> vm = std::make_shared<BottomInfoBarViewModel>(editor);
  // Must stay above the view. Members are destroyed in reverse order, so the view goes first and
  // leaves its parent; the other way round, the holder would delete a child that is not on the
  // heap.
  QWidget holder;
  BottomInfoBar view;
};

TEST_F(BottomInfoBarTest, HiddenWithoutSummaryRowsOnExpandRebuiltOnUpdate) {
  EXPECT_FALSE(view.isVisible());

  // Two short values fit beside the summary: one row.
  Report("1 face", {{MeasurementResultType::Area, 12.5, 2}, {MeasurementResultType::Radius, 3, 1}});
  ASSERT_TRUE(view.isVisible());
  EXPECT_TRUE(view.IsOneRow());
  EXPECT_EQ(view.singleRowLabelControl->text(), "1 face");
  EXPECT_TRUE(view.singleRowLabelControl->isVisible());
  EXPECT_FALSE(view.topOverviewControl->isVisible());
  EXPECT_TRUE(view.DetailsExpanded());
  EXPECT_TRUE(view.wrapHost->isVisible());
  // The dimension is raised; the text is escaped rich text.
  EXPECT_EQ(Rows(), (std::vector<QString>{"12.5 mm<sup>2</sup>", "3 mm"}));

  QTest::mouseClick(view.singleRowExpandControl, Qt::LeftButton);
  EXPECT_FALSE(view.DetailsExpanded());
  EXPECT_FALSE(view.wrapHost->isVisible());
  EXPECT_TRUE(view.singleRowLabelControl->isVisible());
  QTest::mouseClick(view.singleRowExpandControl, Qt::LeftButton);
  EXPECT_TRUE(view.wrapHost->isVisible());

  // Values that do not fit in one line put the summary and the toggle on a row above them.
  std::vector<MTMeasuredValue> many(8, {MeasurementResultType::Volume, 123456789.125, 3});
  Report("3 bodies", many);
  EXPECT_FALSE(view.IsOneRow());
  EXPECT_EQ(view.topOverviewLabel->text(), "3 bodies");
  EXPECT_TRUE(view.topOverviewControl->isVisible());
  EXPECT_TRUE(view.topDetailsControl->isVisible());
  EXPECT_FALSE(view.singleRowLabelControl->isVisible());
  EXPECT_FALSE(view.singleRowExpandControl->isVisible());
  EXPECT_EQ(Rows().size(), 8u);
  // The details are open here, so the first click closes them and the second leaves them open for
  // the next report.
  QTest::mouseClick(view.topDetailsControl, Qt::LeftButton);
  EXPECT_FALSE(view.wrapHost->isVisible());
  QTest::mouseClick(view.topDetailsControl, Qt::LeftButton);
  EXPECT_TRUE(view.wrapHost->isVisible());

  Report("1 edge", {{MeasurementResultType::Length, 10, 1}});
  // The eight rows of the previous report are replaced, not added to.
  EXPECT_EQ(Rows(), std::vector<QString>{"10 mm"});

  // A summary without values: nothing to expand.
  Report("2 faces", {});
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(view.topOverviewLabel->text(), "2 faces");
  EXPECT_FALSE(view.topDetailsControl->isVisible());
  EXPECT_FALSE(view.singleRowExpandControl->isVisible());
  EXPECT_FALSE(view.wrapHost->isVisible());

  // Visibility follows the summary alone: a value without one does not show the bar.
  Report("", {{MeasurementResultType::Length, 10, 1}});
  EXPECT_FALSE(view.isVisible());
}

TEST_F(BottomInfoBarTest, ARowWithoutAnIconAndItsLabelWidth) {
  // The package holds no icon for the point distance (nor, for now, for the others): text alone.
  MeasurementItemControl row(MeasurementResultType::TwoPointDistance);
  EXPECT_EQ(row.ImageUri(), std::nullopt);
  // The row itself is never shown, so isVisible() would be false for any child; isHidden() tells
  // that the image was hidden explicitly.
  EXPECT_TRUE(row.image->isHidden());

  struct Case {
    const char* name;
    int maxWidth, imageWidth, left, right;
    std::optional<int> label;
  };
  // The label gets what the image and both margins leave: 100 - 16 - 4 - 8 = 72. With 20 the
  // result would be -8, which is held at 0. Qt's "no maximum" value gives no limit at all, which
  // is distinct from 0.
  const std::vector<Case> cases = {
      {"NoMaximum", QWIDGETSIZE_MAX, 16, 4, 4, std::nullopt},
      {"RoomLeft", 100, 16, 4, 8, 72},
      {"TooSmall", 20, 16, 4, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MeasurementItemControl::LabelMaxWidth(c.maxWidth, c.imageWidth, c.left, c.right), c.label);
  }
}

}  // namespace
}  // namespace Korvane::NonModals
