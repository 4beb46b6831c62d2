/*
 * Builds the section's widgets once, then keeps them in step with a shared collection of row
 * models. A new collection or a change in it runs RebuildRows, UpdateSelectedState and
 * UpdateExpandedState in that order: fresh row widgets bound to the models, a recount, then open
 * or closed. Ticks go into the rows' WantImported, from a row's box or from the all box, and come
 * back as a recount that raises SelectionChanged when the numbers differ. _bulkChange holds back
 * recounts while many rows change, and _updatingState keeps the all box's handlers idle while code
 * sets its state.
 */
#include "UI.Controls/ImportExport/ImportAssemblyComponentSelector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using ImportExport::ImportAssemblyXRefViewModel;
using Platform::UI::Tr;

ThreeStateCheckBox::ThreeStateCheckBox(QWidget* parent) : QCheckBox(parent) { setTristate(true); }

// Qt's own tristate order puts partially checked right after unchecked. Here one click on an empty
// box asks for all rows and one click on a mixed box clears them. A full box goes to partially
// checked, which AllCheckBoxIndeterminate then turns into none.
void ThreeStateCheckBox::nextCheckState() {
  switch (checkState()) {
    case Qt::Unchecked: setCheckState(Qt::Checked); break;
    case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
    case Qt::PartiallyChecked: setCheckState(Qt::Unchecked); break;
  }
}

namespace {

QLabel* PlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // By default QLabel guesses whether a text is rich text; with plain text fixed, a file name such
  // as "a<b>c" shows as it is.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

ImportAssemblyComponentSelector::ImportAssemblyComponentSelector(QWidget* parent) : QWidget(parent) {
  setObjectName("ImportAssemblyComponentSelector");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  Expander = new QWidget(this);
  Expander->setObjectName("Expander");
  Expander->setProperty("style", "ExpanderStyle");
  Expander->setAttribute(Qt::WA_StyledBackground, true);
  auto* expanderLayout = new QVBoxLayout(Expander);
  expanderLayout->setContentsMargins(0, 0, 0, 0);
  expanderLayout->setSpacing(0);
  outer->addWidget(Expander);

  // Header: the open/close arrow, icon, title, "Selected: n/m components" and the all box.
  auto* header = new QWidget(Expander);
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(8, 6, 8, 6);
  headerLayout->setSpacing(8);
  ExpanderHeader = new QToolButton(header);
  ExpanderHeader->setObjectName("ExpanderHeader");
  ExpanderHeader->setAutoRaise(true);
  ExpanderHeader->setArrowType(Qt::RightArrow);
  headerLayout->addWidget(ExpanderHeader);
  IconImage = new ThemedImage(header);
  IconImage->setObjectName("IconImage");
  IconImage->setFixedSize(20, 20);
  headerLayout->addWidget(IconImage);
  TitleText = PlainLabel({}, header);
  TitleText->setObjectName("TitleText");
  TitleText->setProperty("textRole", "bodyStrong");
  headerLayout->addWidget(TitleText, 1);
  auto* selectedLabel = PlainLabel(Tr("AssemblyLoader.ImportAssembly.selected.Win"), header);
  selectedLabel->setForegroundRole(QPalette::PlaceholderText);
  headerLayout->addWidget(selectedLabel);
  SelectedCountTextBlock = PlainLabel("0/0", header);
  SelectedCountTextBlock->setObjectName("SelectedCountTextBlock");
  headerLayout->addWidget(SelectedCountTextBlock);
  auto* componentsLabel = PlainLabel(Tr("AssemblyLoader.ImportAssembly.components.Win"), header);
  componentsLabel->setForegroundRole(QPalette::PlaceholderText);
  headerLayout->addWidget(componentsLabel);
  AllCheckBox = new ThreeStateCheckBox(header);
  AllCheckBox->setObjectName("AllCheckBox");
  AllCheckBox->setVisible(false);
  headerLayout->addWidget(AllCheckBox);
  expanderLayout->addWidget(header);

  ExpanderContent = new QWidget(Expander);
  ExpanderContent->setObjectName("ExpanderContent");
  auto* contentLayout = new QVBoxLayout(ExpanderContent);
  contentLayout->setContentsMargins(36, 0, 8, 8);
  ComponentListView = new QWidget(ExpanderContent);
  ComponentListView->setObjectName("ComponentListView");
  _rowsLayout = new QVBoxLayout(ComponentListView);
  _rowsLayout->setContentsMargins(0, 0, 0, 0);
  _rowsLayout->setSpacing(6);
  contentLayout->addWidget(ComponentListView);
  ExpanderContent->setVisible(false);
  expanderLayout->addWidget(ExpanderContent);

  connect(ExpanderHeader, &QToolButton::clicked, this, [this] { SetExpanded(!_expanded); });
  // Qt emits clicked for the user's clicks but not for setCheckState, so the recount can set the
  // box without starting these handlers. The signal comes after nextCheckState, so checkState() is
  // already the state asked for.
  connect(AllCheckBox, &QCheckBox::clicked, this, [this] {
    switch (AllCheckBox->checkState()) {
      case Qt::Checked: OnAllCheckBoxChecked(); break;
      case Qt::Unchecked: OnAllCheckBoxUnchecked(); break;
      case Qt::PartiallyChecked: AllCheckBoxIndeterminate(); break;
    }
  });
  UpdateExpandedState();
}

ImportAssemblyComponentSelector::~ImportAssemblyComponentSelector() {
  // The callbacks hold this and the row widgets, while the collection is shared and may live on.
  // Both links are cut before the members and child widgets go.
  _rowBindings.Reset();
  _collectionChanged = {};
}

void ImportAssemblyComponentSelector::SetAutoExpand(bool value) {
  if (_autoExpand == value) return;
  _autoExpand = value;
  UpdateExpandedState();
}

void ImportAssemblyComponentSelector::SetIcon(std::optional<Foundation::ThemedImageConfiguration> icon) {
  IconImage->SetImageConfiguration(std::move(icon));
}

void ImportAssemblyComponentSelector::SetTitle(const QString& title) { TitleText->setText(title); }

void ImportAssemblyComponentSelector::SetComponents(std::shared_ptr<Collection> components) {
  if (!components) return;
  // The old collection may stay alive elsewhere, so its subscription ends before the pointer
  // changes. A null argument returned earlier and leaves the present rows as they are.
  _collectionChanged = {};
  _collection = std::move(components);
  OnComponentsChanged();
}

void ImportAssemblyComponentSelector::OnComponentsChanged() {
  RebuildRows();
  UpdateSelectedState();
  UpdateExpandedState();
  _collectionChanged =
      _collection->VectorChanged.Subscribe([this](Collection&, const VectorChangedEventArgs&) { OnCollectionChanged(); });
}

// The kind of change is ignored: an insert, a removal or a reset alike rebuilds the whole list.
void ImportAssemblyComponentSelector::OnCollectionChanged() {
  RebuildRows();
  UpdateSelectedState();
  UpdateExpandedState();
}

void ImportAssemblyComponentSelector::RebuildRows() {
  // The bindings hold raw pointers to the row widgets, so they go first. deleteLater then keeps
  // the old widgets until control is back in the event loop, so a rebuild set off by a row's own
  // signal doesn't destroy its sender in mid-call.
  _rowBindings.Reset();
  for (auto* widget : _rowWidgets) widget->deleteLater();
  _rowWidgets.clear();
  if (!_collection) return;
  // A WantImported callback that runs while the rows are being bound must not count a half-built
  // list; the caller counts once when this returns.
  _bulkChange = true;
  for (const auto& row : *_collection) {
    auto* widget = new QWidget(ComponentListView);
    widget->setObjectName("ComponentRow");
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* check = new QCheckBox(widget);
    check->setObjectName("RowCheckBox");
    layout->addWidget(check, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* fileName = PlainLabel({}, widget);
    fileName->setObjectName("FileNameText");
    texts->addWidget(fileName);
    auto* directory = PlainLabel({}, widget);
    directory->setObjectName("DirectoryText");
    directory->setForegroundRole(QPalette::PlaceholderText);
    directory->setWordWrap(true);
    texts->addWidget(directory);
    auto* error = PlainLabel({}, widget);
    error->setObjectName("ErrorMessageText");
    error->setProperty("textRole", "error");
    error->setWordWrap(true);
    texts->addWidget(error);
    layout->addLayout(texts, 1);
    auto* replace = new QPushButton(Tr("AssemblyLoader.ImportAssembly.replace.Win"), widget);
    replace->setObjectName("ReplaceButton");
    replace->setProperty("style", "HyperlinkButtonStyle");
    replace->setFlat(true);
    replace->setCursor(Qt::PointingHandCursor);
    layout->addWidget(replace, 0, Qt::AlignTop);
    _rowsLayout->addWidget(widget);
    _rowWidgets.push_back(widget);

    _rowBindings.BindTwoWay(row, "WantImported", check, &ImportAssemblyXRefViewModel::WantImported,
                            &ImportAssemblyXRefViewModel::SetWantImported);
    _rowBindings.Bind(row, "HasReplacement", [check, row] { check->setEnabled(row->HasReplacement()); });
    _rowBindings.Bind(row, "FileName", [fileName, row] { fileName->setText(QString::fromStdString(row->FileName())); });
    _rowBindings.Bind(row, "Directory",
                      [directory, row] { directory->setText(QString::fromStdString(row->Directory())); });
    _rowBindings.Bind(row, "ErrorMessage", [error, row] {
      error->setText(QString::fromStdString(row->ErrorMessage()));
      // A hidden label takes no space in the layout, so rows without an error stay compact.
      error->setVisible(!row->ErrorMessage().empty());
    });
    // Every choice shows in the counts: the user's, and those the view model makes itself (a
    // refresh, a supplied file).
    _rowBindings.Bind(row, "WantImported", [this] {
      if (!_bulkChange) UpdateSelectedState();
    });
    // After a rebuild the old button exists until its deferred deletion. The weak pointer keeps it
    // from holding the row alive, and a click on a row already gone does nothing.
    std::weak_ptr<ImportAssemblyXRefViewModel> weak = row;
    connect(replace, &QPushButton::clicked, this, [weak] {
      if (auto model = weak.lock()) model->ReplaceFileAsync();
    });
  }
  _bulkChange = false;
}

void ImportAssemblyComponentSelector::UpdateSelectedState() {
  _updatingState = true;
  std::int32_t selected = 0;
  std::int32_t total = 0;
  if (_collection)
    for (const auto& row : *_collection) {
      ++total;
      selected += row->WantImported() ? 1 : 0;
    }
  SelectedCountTextBlock->setText(QString("%1/%2").arg(selected).arg(total));
  if (total == 0) {
    AllCheckBox->setVisible(false);
  } else {
    AllCheckBox->setVisible(true);
    // With 4 rows, 0 selected gives unchecked, 4 checked and 3 partially checked. An empty list
    // was handled above, where the box is hidden.
    AllCheckBox->setCheckState(selected == 0 ? Qt::Unchecked : selected == total ? Qt::Checked : Qt::PartiallyChecked);
  }
  _updatingState = false;
  // Listeners hear of changed numbers only: ticking one row and clearing another inside a bulk
  // change leaves 2/5 and raises nothing. The fields are stored before the raise because listeners
  // read Selected() and Total() from their handler.
  if (selected != _selected || total != _total) {
    _selected = selected;
    _total = total;
    SelectionChanged.Raise();
  }
}

void ImportAssemblyComponentSelector::UpdateExpandedState() {
  const bool enabled = _collection && _collection->Count() > 0;
  // The header must have its enabled state before SetExpanded, which refuses to open under a
  // disabled header. Each call also replaces what the user chose by hand: after a list change the
  // section is open again only with _autoExpand and at least one row.
  Expander->setEnabled(enabled);
  ExpanderHeader->setEnabled(enabled);
  SetExpanded(_autoExpand && enabled);
}

void ImportAssemblyComponentSelector::SetExpanded(bool expanded) {
  if (expanded && !ExpanderHeader->isEnabled()) expanded = false;
  _expanded = expanded;
  ExpanderHeader->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  ExpanderContent->setVisible(expanded);
}

void ImportAssemblyComponentSelector::OnAllCheckBoxChecked() {
  if (_updatingState || !_collection) return;
  _bulkChange = true;
  for (const auto& row : *_collection)
    if (row->HasReplacement()) row->SetWantImported(true);
  _bulkChange = false;
  UpdateSelectedState();
}

void ImportAssemblyComponentSelector::OnAllCheckBoxUnchecked() {
  if (_updatingState || !_collection) return;
  _bulkChange = true;
  // Clearing needs no replacement check, so the count always ends at 0.
  for (const auto& row : *_collection) row->SetWantImported(false);
  _bulkChange = false;
  UpdateSelectedState();
}

// Reached by a click on a checked box, which the recount shows only when each row is selected. All
// rows are then cleared, so the click reads as "none". If some row is unselected after all, no row
// changes and the recount alone puts the box right.
void ImportAssemblyComponentSelector::AllCheckBoxIndeterminate() {
  if (_updatingState || !_collection) return;
  bool all = true;
  for (const auto& row : *_collection) all = all && row->WantImported();
  if (all) {
    _updatingState = true;
    AllCheckBox->setCheckState(Qt::Unchecked);
    _updatingState = false;
    OnAllCheckBoxUnchecked();
  }
  UpdateSelectedState();
}

}  // namespace Korvane::UI::Controls
