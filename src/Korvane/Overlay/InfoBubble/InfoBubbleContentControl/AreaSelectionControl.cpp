/*
 * Explains an area selection with a title, a description containing coloured words and, for some
 * devices, a list of filters to pick from. The constructor prepares the styled words and the
 * layout, and SetAreaSelection then stores a record and rebuilds description and filters from it.
 * Both rebuilds dereference the stored record, so they may run only after a non-null one has been
 * accepted. A click on a filter goes back to the record by the filter's index.
 */
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/AreaSelectionControl.h"

#include <exception>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Overlay/InfoBubble/AreaSelectionDescription.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"
#include "Platform/AppModel/KeyboardCapabilities.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

using Platform::UI::ApplicationStyle;
using Platform::UI::Tr;
using Platform::UI::UIHelper;

namespace {

QString Colored(const char* key, const char* resource) {
  // The translated text is escaped because it ends up in rich text, where an angle bracket would
  // start a tag. Both values go into a single arg call, so a percent marker inside the translation
  // is not replaced in turn.
  return QString("<span style=\"color:%1\">%2</span>").arg(ApplicationStyle::Resource(resource).name(), Tr(key).toHtmlEscaped());
}

}  // namespace

AreaSelectionControl::AreaSelectionControl(QWidget* parent) : QWidget(parent) {
  setObjectName("AreaSelectionControl");
  // The order must match the run index constants: included at 0, crossing at 1, tab at 2.
  // UpdateDescription indexes this list without a range check.
  _coloredRuns = {Colored("Overlay.AreaSelection.infoBubbleDescription.included", "Blue10"),
                  Colored("Overlay.AreaSelection.infoBubbleDescription.crossing", "Purple"),
                  QString("<span style=\"font-weight:600\">%1</span>")
                      .arg(Tr("Overlay.AreaSelection.infoBubbleDescription.tab.Win").toHtmlEscaped())};
  Border = new BubbleBackground(this);
  Border->setObjectName("Border");
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Border);

  TitleTextBlock = MakeBubbleText(Border, "TitleTextBlock", true);
  TitleTextBlock->setText(Tr("Overlay.AreaSelection.infoBubbleTitle"));
  FitBubbleText(TitleTextBlock);
  Description = MakeBubbleText(Border, "Description");
  // MakeBubbleText creates plain labels, which would show the colour spans as literal tags.
  Description->setTextFormat(Qt::RichText);
  ContentPanel = new QWidget(Border);
  ContentPanel->setObjectName("ContentPanel");
  auto* entries = new QVBoxLayout(ContentPanel);
  entries->setContentsMargins(0, 4, 0, 0);
  entries->setSpacing(2);
  _filterGroup.setExclusive(true);

  auto* column = new QVBoxLayout(Border);
  column->setContentsMargins(16, 10, 16, 12);
  column->setSpacing(6);
  column->addWidget(TitleTextBlock);
  column->addWidget(Description);
  column->addWidget(ContentPanel);
  // Stays hidden until UpdateFilters finds that the filters are to be listed.
  ContentPanel->hide();
}

void AreaSelectionControl::SetAreaSelection(std::shared_ptr<AreaSelectionBubbleData> areaSelection) {
  if (!areaSelection) return;
  _areaSelection = std::move(areaSelection);
  UpdateDescription();
  UpdateFilters();
}

void AreaSelectionControl::UpdateDescription() {
  // Cleared before anything can fail, so an error leaves an empty description and not the text of
  // the previous record.
  Description->clear();
  std::vector<AreaSelectionDescriptionLine> lines;
  try {
    lines = DescribeAreaSelection(_areaSelection->InputDevice(), _areaSelection->Logic(), _areaSelection->Filters().size(),
                                  Platform::AppModel::KeyboardCapabilities::KeyboardPresent());
  } catch (...) {
    // A device or logic this bubble does not know: no description.
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
    return;
  }
  QStringList shown;
  for (const auto& line : lines) {
    // Collects the styled words in the order the line lists them, since they are handed on by
    // position alone. A line with the runs Crossing and Tab yields entries 1 and 2 of
    // _coloredRuns, in that order.
    std::vector<QString> runs;
    for (AreaSelectionRun run : line.runs) {
      switch (run) {
        case AreaSelectionRun::Included: runs.push_back(_coloredRuns[kIncludedRunIndex]); break;
        case AreaSelectionRun::Crossing: runs.push_back(_coloredRuns[kCrossingRunIndex]); break;
        case AreaSelectionRun::Tab: runs.push_back(_coloredRuns[kTabRunIndex]); break;
      }
    }
    shown.push_back(UIHelper::CreateInlineStyling(Tr(line.key), runs));
  }
  // The line breaks survive the conversion to plain text in FitBubbleText, so the width follows
  // the longest single line and not the whole text.
  Description->setText(shown.join("<br>"));
  FitBubbleText(Description);
}

void AreaSelectionControl::UpdateFilters() {
  // FilterEntries returns its own list, so removing buttons from the group does not disturb this
  // loop.
  for (QRadioButton* entry : FilterEntries()) {
    _filterGroup.removeButton(entry);
    // Deletes at once, which also takes the entry out of the panel's layout before new ones are
    // added. This must therefore not run from within an entry's own click.
    delete entry;
  }
  const auto& filters = _areaSelection->Filters();
  const bool listed = ListsAreaSelectionFilters(_areaSelection->InputDevice(), filters.size());
  ContentPanel->setVisible(listed);
  // The old entries are already gone here, so FilterEntries is empty whenever the list is hidden.
  if (!listed) return;
  const QString accent = ApplicationStyle::Resource("SystemAccentColor").name();
  for (std::size_t i = 0; i < filters.size(); ++i) {
    const InfoBubbleAreaSelectionItemViewModel& item = filters[i];
    auto* entry = new QRadioButton(ContentPanel);
    entry->setObjectName("FilterEntry");
    entry->setCursor(Qt::PointingHandCursor);
    // The radio indicator is shrunk to nothing and a border marks the checked entry instead.
    // Unchecked entries have a transparent border of the same width, so the content does not shift
    // when the selection moves.
    entry->setStyleSheet(QString("QRadioButton { border: 2px solid transparent; border-radius: 6px; padding: 4px 8px; }"
                                 "QRadioButton:checked { border-color: %1; }"
                                 "QRadioButton::indicator { width: 0px; height: 0px; margin: 0px; border: none; image: none; background: none; }")
                             .arg(accent));
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    auto* icon = new UI::Controls::ThemedImage(entry);
    icon->setObjectName("FilterIcon");
    icon->setFixedSize(20, 20);
    // Icon and name lie on top of the radio button; letting the mouse through makes a click on
    // them count as a click on the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->SetImageConfiguration(
        Foundation::ThemedImageConfiguration(item.ThemedImageConfiguration().ImageKey, item.ThemedImageConfiguration().ImageType));
    auto* name = new QLabel(QString::fromStdString(item.Name()), entry);
    name->setObjectName("FilterName");
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    row->addWidget(name, 1);
    // The button's size hint covers its own text, which is empty, and not the inner layout. The
    // icon's 20 pixels with margins of 4 above and below need 28, which fits.
    entry->setMinimumHeight(34);
    // setChecked does not emit clicked, so showing the current choice does not call Select.
    entry->setChecked(item.IsSelected());
    // The id is the index into the record's filters, and FilterEntries sorts by it.
    _filterGroup.addButton(entry, static_cast<int>(i));
    std::weak_ptr<AreaSelectionBubbleData> record = _areaSelection;
    // The click finds the filter anew by index in the record, provided the record still exists. An
    // exception from Select is reported instead of reaching Qt.
    connect(entry, &QRadioButton::clicked, this, [record, i] {
      if (auto shown = record.lock()) InvokeGuarded([&] { shown->Filters()[i].Select(); });
    });
    ContentPanel->layout()->addWidget(entry);
  }
}

// Sorts by id so that the result follows the filters' order, whatever order the group returns. The
// cast holds because UpdateFilters adds nothing but radio buttons to the group.
std::vector<QRadioButton*> AreaSelectionControl::FilterEntries() const {
  std::vector<QRadioButton*> entries;
  for (QAbstractButton* button : _filterGroup.buttons()) entries.push_back(static_cast<QRadioButton*>(button));
  std::sort(entries.begin(), entries.end(),
            [this](QRadioButton* a, QRadioButton* b) { return _filterGroup.id(a) < _filterGroup.id(b); });
  return entries;
}

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
