/*
 * Checks a component list whose rows, "all" box, selected/total text and expander must stay in
 * step with a collection of row view models. MakeRow builds the view models, Rows puts them in a
 * collection, and SetComponents hands that to the selector. Changes then come from either side: a
 * click on a box must reach the view models, and a change to a view model or to the collection
 * must reach the boxes and the count. The fixture counts SelectionChanged reports in changed, and
 * tests that look at a single action set it back to zero first.
 */
#include "UI.Controls/ImportExport/ImportAssemblyComponentSelector.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::UI::Controls {
namespace {

using ImportExport::ImportAssemblyXRefViewModel;
using ModelCore::MTXRef;
using ModelCore::MTXRefLink;
using ModelCore::XRefLinkQuality;
using Collection = ImportAssemblyComponentSelector::Collection;
using Row = std::shared_ptr<ImportAssemblyXRefViewModel>;

// A link is attached when the row is replaced or has an error, so an error row has a link too, but
// one with code 2 and the message instead of code 0. With neither, Link stays unset and the row
// counts as having no file. The link's second path is "/home/u/" plus the whole original path,
// Windows separators included.
Row MakeRow(const std::string& path, bool selected, bool replaced, std::string error = {}) {
  auto reference = std::make_shared<MTXRef>();
  reference->OriginalPath = path;
  reference->WantImported = selected;
  reference->LinkQuality = XRefLinkQuality::Mismatched;
  if (replaced || !error.empty())
    reference->Link = std::make_shared<MTXRefLink>(MTXRefLink{"/copy", "/home/u/" + path, error.empty() ? 0 : 2, error});
  auto row = std::make_shared<ImportAssemblyXRefViewModel>(nullptr, nullptr, nullptr, nullptr, nullptr);
  row->UpdateFromModel(reference);
  return row;
}

class ImportAssemblyComponentSelectorTest : public Testing::QtTest {
protected:
  // The subscription is made before any test calls SetComponents, so the report caused by the
  // first fill is counted as well.
  void SetUp() override {
    QtTest::SetUp();
    selector = std::make_unique<ImportAssemblyComponentSelector>();
    changes = selector->SelectionChanged.Subscribe([this] { ++changed; });
  }
  // The subscription goes first, while the selector that owns the event still exists, and the Qt
  // base is torn down after the widgets are gone.
  void TearDown() override {
    changes = {};
    selector.reset();
    QtTest::TearDown();
  }

  std::shared_ptr<Collection> Rows(std::vector<Row> rows) {
    auto collection = std::make_shared<Collection>();
    for (auto& row : rows) collection->Append(row);
    return collection;
  }
  QString Count() const { return selector->SelectedCountTextBlock->text(); }
  QCheckBox* RowBox(int i) const { return selector->RowWidgets().at(i)->findChild<QCheckBox*>("RowCheckBox"); }

  std::unique_ptr<ImportAssemblyComponentSelector> selector;
  int changed = 0;
  Subscription changes;
};

// Auto expand is on here to show that an empty collection wins over it: the expander is disabled
// and a click on the header does not open it either.
TEST_F(ImportAssemblyComponentSelectorTest, AnEmptyGroupCannotOpen) {
  selector->SetAutoExpand(true);
  selector->SetComponents(Rows({}));
  EXPECT_EQ(Count(), "0/0");
  EXPECT_TRUE(selector->AllCheckBox->isHidden());
  EXPECT_FALSE(selector->Expander->isEnabled());
  EXPECT_TRUE(selector->ExpanderContent->isHidden());
  selector->ExpanderHeader->click();
  EXPECT_TRUE(selector->ExpanderContent->isHidden());
  EXPECT_EQ(changed, 0) << "an empty collection reports nothing";
}

// Both rows arrive in one SetComponents call, so the count goes from nothing to 1/2 with a single
// report. The directory text joins the folder of the original path and the folder of the linked
// file with " > ".
TEST_F(ImportAssemblyComponentSelectorTest, RowsShowTheirTextsAndChoices) {
  auto rows = Rows({MakeRow("C:\\A\\plate.stp", true, true), MakeRow("pin.stp", false, false, "Cannot read it")});
  selector->SetComponents(rows);
  ASSERT_EQ(selector->RowWidgets().size(), 2u);
  auto text = [&](int i, const char* name) { return selector->RowWidgets()[i]->findChild<QLabel*>(name); };
  EXPECT_EQ(text(0, "FileNameText")->text(), "plate.stp");
  EXPECT_EQ(text(0, "DirectoryText")->text(), "C:\\A > /home/u/C:\\A");
  EXPECT_TRUE(text(0, "ErrorMessageText")->isHidden());
  EXPECT_EQ(text(1, "ErrorMessageText")->text(), "Cannot read it");
  EXPECT_FALSE(text(1, "ErrorMessageText")->isHidden());
  EXPECT_TRUE(RowBox(0)->isChecked());
  EXPECT_TRUE(RowBox(0)->isEnabled());
  EXPECT_FALSE(RowBox(1)->isChecked());
  EXPECT_FALSE(RowBox(1)->isEnabled()) << "no usable file: the user cannot select it";
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(selector->Selected(), 1);
  EXPECT_EQ(selector->Total(), 2);
}

TEST_F(ImportAssemblyComponentSelectorTest, AllBoxFollowsAndSetsTheRows) {
  auto withFile1 = MakeRow("a.stp", true, true);
  auto withFile2 = MakeRow("b.stp", false, true);
  auto without = MakeRow("c.stp", false, false);
  selector->SetComponents(Rows({withFile1, withFile2, without}));
  EXPECT_EQ(Count(), "1/3");
  EXPECT_EQ(selector->AllCheckBox->checkState(), Qt::PartiallyChecked);

  // Indeterminate → unchecked deselects every row, a row without a file included.
  without->SetWantImported(true);
  changed = 0;
  selector->AllCheckBox->click();
  EXPECT_EQ(Count(), "0/3");
  EXPECT_EQ(selector->AllCheckBox->checkState(), Qt::Unchecked);
  EXPECT_FALSE(without->WantImported());
  EXPECT_EQ(changed, 1);

  // Unchecked → checked selects the rows that have a file; the box stays indeterminate.
  selector->AllCheckBox->click();
  // Only the two linked rows are taken, giving 2/3. Since not every row is selected, the box shows
  // partial again straight after the click.
  EXPECT_TRUE(withFile1->WantImported());
  EXPECT_TRUE(withFile2->WantImported());
  EXPECT_FALSE(without->WantImported());
  EXPECT_EQ(Count(), "2/3");
  EXPECT_EQ(selector->AllCheckBox->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(changed, 2);
}

// With every row linked and selected, the box starts out fully checked rather than partial, and
// one click takes the count from 2/2 to 0/2.
TEST_F(ImportAssemblyComponentSelectorTest, FromAllSelectedTheNextClickDeselectsAll) {
  auto a = MakeRow("a.stp", true, true);
  auto b = MakeRow("b.stp", true, true);
  selector->SetComponents(Rows({a, b}));
  EXPECT_EQ(selector->AllCheckBox->checkState(), Qt::Checked);
  selector->AllCheckBox->click();
  EXPECT_FALSE(a->WantImported());
  EXPECT_FALSE(b->WantImported());
  EXPECT_EQ(selector->AllCheckBox->checkState(), Qt::Unchecked);
  EXPECT_EQ(Count(), "0/2");
}

TEST_F(ImportAssemblyComponentSelectorTest, ProgrammaticBoxUpdatesNeverChangeRows) {
  auto a = MakeRow("a.stp", true, true);
  auto b = MakeRow("b.stp", true, true);
  auto c = MakeRow("c.stp", true, true);
  selector->SetComponents(Rows({a, b, c}));
  changed = 0;
  // This moves the "all" box from checked to partial. If the selector took that state change for a
  // user click, it would also rewrite a and c, which the next checks rule out.
  b->SetWantImported(false);  // the view model's own change, e.g. a refresh
  EXPECT_EQ(selector->AllCheckBox->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(a->WantImported());
  EXPECT_TRUE(c->WantImported());
  EXPECT_EQ(Count(), "2/3");
  EXPECT_EQ(changed, 1);
  b->SetWantImported(false);  // no change of the counts: no report
  EXPECT_EQ(changed, 1);
}

// A click on a row box must reach the view model and, through it, the WantImported flag of the
// underlying MTXRef. Each click gives one report, so the write does not come back as a second
// change.
TEST_F(ImportAssemblyComponentSelectorTest, RowBoxWritesTheChoiceOncePerChange) {
  auto a = MakeRow("a.stp", false, true);
  selector->SetComponents(Rows({a, MakeRow("b.stp", false, true)}));
  changed = 0;
  RowBox(0)->click();
  EXPECT_TRUE(a->WantImported());
  EXPECT_TRUE(a->Model()->WantImported);
  EXPECT_EQ(Count(), "1/2");
  EXPECT_EQ(changed, 1);
  RowBox(0)->click();
  EXPECT_FALSE(a->WantImported());
  EXPECT_EQ(changed, 2);
}

// The collection is altered after it was handed over, so the selector has to watch it. Inserting
// the first row enables and opens the group, and removing the last one closes and disables it.
// Each step changes the count and gives one report.
TEST_F(ImportAssemblyComponentSelectorTest, CollectionChangesRebuildAndOpenTheGroup) {
  auto rows = Rows({});
  selector->SetAutoExpand(true);
  selector->SetComponents(rows);
  EXPECT_FALSE(selector->Expander->isEnabled());
  rows->InsertAt(0, MakeRow("a.stp", true, true));
  EXPECT_TRUE(selector->Expander->isEnabled());
  EXPECT_FALSE(selector->ExpanderContent->isHidden());
  EXPECT_EQ(Count(), "1/1");
  EXPECT_EQ(changed, 1);
  rows->RemoveAt(0);
  EXPECT_FALSE(selector->Expander->isEnabled());
  EXPECT_TRUE(selector->ExpanderContent->isHidden());
  EXPECT_EQ(Count(), "0/0");
  EXPECT_EQ(changed, 2);
  selector->SetComponents(nullptr);  // not a collection: nothing happens
  EXPECT_EQ(selector->Components(), rows);
}

// Having rows only enables the expander. Without auto expand the content stays hidden until the
// header is clicked.
TEST_F(ImportAssemblyComponentSelectorTest, WithoutAutoExpandTheUserOpensIt) {
  selector->SetComponents(Rows({MakeRow("a.stp", true, true)}));
  EXPECT_TRUE(selector->Expander->isEnabled());
  EXPECT_TRUE(selector->ExpanderContent->isHidden());
  selector->ExpanderHeader->click();
  EXPECT_FALSE(selector->ExpanderContent->isHidden());
}

}  // namespace
}  // namespace Korvane::UI::Controls
