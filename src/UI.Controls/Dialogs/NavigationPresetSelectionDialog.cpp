/*
 * Shows navigation presets in a list under group headers, beside a view of the selected preset's
 * details, with Apply and Cancel below. The view model owns the selected index; a binding carries
 * it to the list and currentRowChanged carries it back. Headers take up rows too, so
 * _presetIndexOfRow translates between list rows and preset indices. The details view is given the
 * same view model and so follows the selection by itself. During onboarding the Closing handler
 * refuses to close until Apply has set a result.
 */
#include "UI.Controls/Dialogs/NavigationPresetSelectionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/NavigationPresetView.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using Dialogs::NavigationPresetCategory;
using Dialogs::NavigationPresetExtensions;
using Dialogs::ViewNavigationPreset;
using Platform::UI::Tr;

namespace {
// Group headers stand off the list's frame, and a little apart from the group above.
const QMargins kGroupHeaderMargins(8, 10, 8, 4);

// Gives header rows extra room around their text: sizeHint grows by the same margins that paint
// takes off again. With 10 above and 4 below, a header hint 20 high becomes a row of 34, and the
// text is still drawn in 20. Other rows pass through unchanged.
class PresetListDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!IsHeader(index)) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem inner = option;
    inner.rect = option.rect.marginsRemoved(kGroupHeaderMargins);
    QStyledItemDelegate::paint(painter, inner, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return IsHeader(index) ? size.grownBy(kGroupHeaderMargins) : size;
  }

private:
  // The constructor stores this marker on header items only; preset rows have no such data and
  // compare as an empty text.
  static bool IsHeader(const QModelIndex& index) { return index.data(Qt::UserRole).toString() == "header"; }
};

// A null name leaves the object name unset. The role goes into a dynamic property that style
// sheets can select on, and plain text format keeps any markup in a translation from being
// interpreted.
QLabel* Text(QWidget* parent, const QString& text, const char* name, const char* role) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(name);
  label->setProperty("textRole", role);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}
}  // namespace

NavigationPresetSelectionDialog::NavigationPresetSelectionDialog(
    std::shared_ptr<Dialogs::NavigationPresetDialogViewModel> viewModel, OpenedFrom openedFrom)
    : _viewModel(std::move(viewModel)), _openedFrom(openedFrom) {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  DialogTitle = Text(content, Tr("ViewNavigation.Presets.Title.Win"), "DialogTitle", "dialogTitle");
  layout->addWidget(DialogTitle);
  if (OpenedFromOnboarding()) {
    DialogSubtitle = Text(content, Tr("ViewNavigation.Presets.Subtitle.Win"), "DialogSubtitle", "body");
    layout->addWidget(DialogSubtitle);
  }

  auto* body = new QHBoxLayout();
  body->setSpacing(24);
  PresetList = new QListWidget(content);
  PresetList->setObjectName("PresetList");
  PresetList->setSelectionMode(QAbstractItemView::SingleSelection);
  // A view does not take ownership of its delegate, so the list is made its parent.
  PresetList->setItemDelegate(new PresetListDelegate(PresetList));
  PresetList->setFixedWidth(300);
  PresetList->setMinimumHeight(420);
  body->addWidget(PresetList);
  DetailsView = new NavigationPresetView(content);
  DetailsView->setObjectName("DetailsView");
  DetailsView->setMinimumWidth(320);
  body->addWidget(DetailsView, 1);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  CancelButton = new QPushButton(Tr("General.cancel"), content);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setMinimumWidth(140);
  ApplyButton = new QPushButton(Tr("ViewNavigation.Presets.Apply.Win"), content);
  ApplyButton->setObjectName("ApplyButton");
  ApplyButton->setProperty("automationId", "NavigationPresetSelectionDialog_ApplyButton");
  ApplyButton->setProperty("accent", true);
  ApplyButton->setMinimumWidth(140);
  buttons->addWidget(CancelButton);
  buttons->addWidget(ApplyButton);
  layout->addLayout(buttons);
  // Closing would be refused in this case anyway, so the button is not offered.
  if (OpenedFromOnboarding()) CancelButton->hide();
  SetContent(content);

  DetailsView->SetViewModel(_viewModel);
  // Headers are rows of no preset; the groups keep list order, so entries count up the preset index.
  int presetIndex = 0;
  // Each row added to the list needs one push to _presetIndexOfRow, or the two drift apart. Two
  // groups of two and three presets give −1, 0, 1, −1, 2, 3, 4: the preset index runs on across
  // groups and must match the numbering of SelectedPresetIndex.
  for (const auto& group : _viewModel->PresetValues()) {
    auto* header = new QListWidgetItem(GetGroupTitle(group.Category), PresetList);
    // Without flags a header can be neither selected nor enabled, so clicks and arrow keys do not
    // settle on it.
    header->setFlags(Qt::NoItemFlags);
    header->setData(Qt::UserRole, QStringLiteral("header"));
    _presetIndexOfRow.push_back(-1);
    for (const auto& info : group.PresetValues) {
      auto* item = new QListWidgetItem(PresetList);
      auto* entry = MakeEntry(info);
      // Measured once the shared style has set its fonts.
      for (auto* child : entry->findChildren<QWidget*>()) child->ensurePolished();
      entry->ensurePolished();
      // The list takes a row's height from the item and not from the widget placed on it, so the
      // size is copied over.
      item->setSizeHint(entry->sizeHint());
      PresetList->setItemWidget(item, entry);
      _presetIndexOfRow.push_back(presetIndex++);
    }
  }

  // Two-way: the list's selection and the view model's selected index.
  auto showing = std::make_shared<bool>(false);
  // The flag is raised while the list is being updated from the view model, so that the resulting
  // currentRowChanged is not written back as if the user had chosen. It is shared because both
  // lambdas outlive the constructor.
  _bindings.Bind(_viewModel, "SelectedPresetIndex", [this, showing] {
    *showing = true;
    const int row = RowOfPresetIndex(_viewModel->SelectedPresetIndex());
    if (row < 0)
      PresetList->clearSelection();
    else
      PresetList->setCurrentRow(row);
    // With no preset selected the index is negative and there is nothing to apply.
    ApplyButton->setEnabled(_viewModel->SelectedPresetIndex() >= 0);
    *showing = false;
  });
  connect(PresetList, &QListWidget::currentRowChanged, this, [this, showing](int row) {
    if (*showing) return;
    // Headers and the row −1 of an empty selection both map to −1 and leave the view model's
    // choice as it is.
    const int index = PresetIndexOfRow(row);
    if (index >= 0) _viewModel->SetSelectedPresetIndex(index);
  });

  connect(ApplyButton, &QPushButton::clicked, this, [this] {
    QueueChoice([this] {
      // Must come before Hide(): during onboarding the Closing handler cancels as long as this is
      // false.
      _hasResult = true;
      _viewModel->ApplyPreset();
      Hide();
    });
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] { QueueChoice([this] { Hide(); }); });
  // Covers each way of closing that raises Closing, not just the buttons. Opened from settings,
  // the dialog closes with or without a result.
  _closing = Closing.Subscribe([this](Platform::UI::ContentDialogClosingEventArgs& args) {
    if (OpenedFromOnboarding() && !_hasResult) args.Cancel = true;
  });
}

// The entry is created without a parent; the caller hands it to setItemWidget, which makes it part
// of the list. The badge and the check mark exist only when they apply, while the recommended tag
// is always created and merely hidden.
QWidget* NavigationPresetSelectionDialog::MakeEntry(const Dialogs::NavigationPresetInfo& info) {
  auto* entry = new QWidget();
  entry->setObjectName("NavigationPresetEntry");
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(10);
  auto* logo = new BitmapIcon(entry);
  logo->setObjectName(GetPresetImageAutomationId(info.Preset));
  logo->setAccessibleName(GetPresetName(info.Preset));
  logo->setFixedSize(36, 36);
  logo->SetUriSource(GetPresetImage(info.Preset));
  row->addWidget(logo);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  auto* nameRow = new QHBoxLayout();
  nameRow->setSpacing(6);
  nameRow->addWidget(Text(entry, GetPresetName(info.Preset), "PresetName", "body"));
  if (GetNewBadgeVisibility(info.Preset)) {
    auto* badge = Text(entry, Tr("ViewNavigation.PresetsList.Accessory.new"), "NewBadge", "badge");
    // Text() turns wrapping on; a badge sharing its line with the name should stay in one piece.
    badge->setWordWrap(false);
    nameRow->addWidget(badge);
  }
  nameRow->addStretch(1);
  texts->addLayout(nameRow);
  texts->addWidget(Text(entry, GetCaptionText(info.Preset), "PresetCaption", "caption"));
  auto* tag = Text(entry, Tr("ViewNavigation.PresetsList.Accessory.recommended"), "RecommendedTag", "tag");
  tag->setVisible(GetRecommendedTagVisibility(info.Preset));
  texts->addWidget(tag);
  row->addLayout(texts, 1);
  if (info.IsCurrentlyActive) {
    auto* current = Text(entry, QString::fromUtf8("\u2713"), "CurrentlyActivePresetImage", "accentMark");
    current->setToolTip(Tr("ViewNavigation.PresetsList.Accessory.current"));
    row->addWidget(current);
  }
  return entry;
}

int NavigationPresetSelectionDialog::RowOfPresetIndex(int presetIndex) const {
  // Needed because headers are stored as −1: without this check, a search for −1 would find the
  // first header row instead of reporting no row.
  if (presetIndex < 0) return -1;
  for (std::size_t row = 0; row < _presetIndexOfRow.size(); ++row)
    if (_presetIndexOfRow[row] == presetIndex) return static_cast<int>(row);
  return -1;
}

// The reverse of RowOfPresetIndex. With the rows −1, 0, 1, −1, 2, row 4 gives preset 2, row 3
// gives −1 as a header, and row 5 gives −1 as out of range.
int NavigationPresetSelectionDialog::PresetIndexOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(_presetIndexOfRow.size())) return -1;
  return _presetIndexOfRow[static_cast<std::size_t>(row)];
}

std::string NavigationPresetSelectionDialog::GetPresetImage(ViewNavigationPreset preset) {
  return NavigationPresetExtensions::GetLogoUri(preset);
}

QString NavigationPresetSelectionDialog::GetPresetImageAutomationId(ViewNavigationPreset preset) {
  return "NavigationPresetSelectionDialog_" + QString::fromStdString(NavigationPresetExtensions::ToStringWithoutPostfix(preset)) +
         "Button";
}

bool NavigationPresetSelectionDialog::GetNewBadgeVisibility(ViewNavigationPreset preset) {
  return NavigationPresetExtensions::GetPresentation(preset).HasNewBadge;
}

bool NavigationPresetSelectionDialog::GetRecommendedTagVisibility(ViewNavigationPreset preset) {
  return NavigationPresetExtensions::GetPresentation(preset).HasRecommendedTag;
}

QString NavigationPresetSelectionDialog::GetCaptionText(ViewNavigationPreset preset) {
  auto key = NavigationPresetExtensions::GetPresentation(preset).CaptionKey;
  // An empty key means the preset has no caption, so no text is looked up.
  return key.empty() ? QString() : Tr(key);
}

QString NavigationPresetSelectionDialog::GetGroupTitle(NavigationPresetCategory category) {
  switch (category) {
    case NavigationPresetCategory::Korva: return Tr("ViewNavigation.Presets.Groups.Korva.Win");
    case NavigationPresetCategory::Popular: return Tr("ViewNavigation.Presets.Groups.Popular.Win");
  }
  // Reached only by a value outside the two categories, which gets an empty title.
  return {};
}

QString NavigationPresetSelectionDialog::GetPresetName(ViewNavigationPreset preset) {
  auto key = NavigationPresetExtensions::GetPresentation(preset).NameKey;
  return key.empty() ? QString() : Tr(key);
}

}  // namespace Korvane::UI::Controls
