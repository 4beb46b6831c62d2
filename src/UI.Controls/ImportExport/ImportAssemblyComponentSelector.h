#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QString>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/ImportExport/ImportAssemblyViewModel.h"
#include "Core/Event.h"
#include "Platform.UI/Bindings.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace Korvane::UI::Controls {

class ThemedImage;

// A three-state check box whose click goes unchecked → checked → indeterminate → unchecked.
class ThreeStateCheckBox : public QCheckBox {
  Q_OBJECT
public:
  explicit ThreeStateCheckBox(QWidget* parent = nullptr);

protected:
  void nextCheckState() override;
};

// One group of an assembly's references in the import dialog: a section that opens and closes,
// with the group's icon, title, the count of selected rows out of all, an all-or-none box and a
// row per reference (check box, file name, folder, error text, replace link). The user's choice
// goes into the rows' WantImported.
class ImportAssemblyComponentSelector : public QWidget {
  Q_OBJECT
public:
  using Collection = ImportExport::ImportAssemblyViewModel::RowCollection;

  explicit ImportAssemblyComponentSelector(QWidget* parent = nullptr);
  ~ImportAssemblyComponentSelector() override;

  bool AutoExpand() const { return _autoExpand; }
  void SetAutoExpand(bool value);
  // The rows to show; the pointer keeps what owns the collection alive. Empty does nothing.
  const std::shared_ptr<Collection>& Components() const { return _collection; }
  void SetComponents(std::shared_ptr<Collection> components);
  void SetIcon(std::optional<Foundation::ThemedImageConfiguration> icon);
  void SetTitle(const QString& title);

  // As last reported by SelectionChanged.
  std::int32_t Selected() const { return _selected; }
  std::int32_t Total() const { return _total; }
  // Selected or Total changed.
  Korvane::Event<> SelectionChanged;

  QWidget* Expander;
  QToolButton* ExpanderHeader;
  QWidget* ExpanderContent;
  ThemedImage* IconImage;
  QLabel* TitleText;
  QLabel* SelectedCountTextBlock;
  QWidget* ComponentListView;
  ThreeStateCheckBox* AllCheckBox;

  // The row widgets, in list order (tests).
  const std::vector<QWidget*>& RowWidgets() const { return _rowWidgets; }

private:
  void OnComponentsChanged();
  void UpdateSelectedState();
  void UpdateExpandedState();
  void OnAllCheckBoxChecked();
  void OnAllCheckBoxUnchecked();
  void AllCheckBoxIndeterminate();
  void OnCollectionChanged();
  void RebuildRows();
  void SetExpanded(bool expanded);

  bool _autoExpand = false;
  std::shared_ptr<Collection> _collection;
  bool _updatingState = false;
  bool _bulkChange = false;
  bool _expanded = false;
  std::int32_t _selected = 0;
  std::int32_t _total = 0;
  std::vector<QWidget*> _rowWidgets;
  QVBoxLayout* _rowsLayout;
  Subscription _collectionChanged;
  Platform::UI::Bindings _rowBindings;
};

}  // namespace Korvane::UI::Controls
