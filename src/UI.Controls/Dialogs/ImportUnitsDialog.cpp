/*
 * Asks for a unit with a group of radio buttons and reports it through the view model's callback.
 * A checked button writes its unit to the view model at once, and the Closed handler reads it back
 * from there when the primary button was the result. Both that handler and the destructor go
 * through Answer, where only the first call counts. The button labels and the initial check are
 * set when the dialog opens, not in the constructor.
 */
#include "UI.Controls/Dialogs/ImportUnitsDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::UI::Controls {

using ModelCore::Unit;
using Platform::UI::Tr;

ImportUnitsDialog::ImportUnitsDialog(std::shared_ptr<Dialogs::UnitSelectionDialogViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  SetTitle(Tr("ImportExport.ImportUnits.title.Win"));
  UnitsList = new QWidget();
  UnitsList->setObjectName("UnitsList");
  auto* layout = new QVBoxLayout(UnitsList);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* description = new QLabel(Tr("Import.Units.description"), UnitsList);
  description->setWordWrap(true);
  description->setTextFormat(Qt::PlainText);
  layout->addWidget(description);

  UnitList = new QWidget(UnitsList);
  UnitList->setObjectName("UnitList");
  auto* entries = new QVBoxLayout(UnitList);
  entries->setContentsMargins(0, 0, 0, 0);
  entries->setSpacing(4);
  _entries = new QButtonGroup(this);
  _entries->setExclusive(true);
  // The unit's enum value is stored twice: as the group id, which idToggled passes on, and as the
  // "tag" property, which OnLoaded reads to label the button.
  auto entry = [&](const char* name, Unit unit) {
    auto* button = new QRadioButton(UnitList);
    button->setObjectName(name);
    button->setProperty("style", "RadioButtonStyle");
    button->setProperty("tag", static_cast<int>(unit));
    entries->addWidget(button);
    _entries->addButton(button, static_cast<int>(unit));
    return button;
  };
  MillimeterButton = entry("MillimeterButton", Unit::Millimeter);
  CentimeterButton = entry("CentimeterButton", Unit::Centimeter);
  MeterButton = entry("MeterButton", Unit::Meter);
  InchButton = entry("InchButton", Unit::Inch);
  FootButton = entry("FootButton", Unit::Foot);
  layout->addWidget(UnitList);

  ImportUnitsHintText = new QLabel(UnitsList);
  ImportUnitsHintText->setObjectName("ImportUnitsHintText");
  ImportUnitsHintText->setWordWrap(true);
  Platform::UI::UIHelper::SetTextWithClickableLink(
      ImportUnitsHintText, Tr("Import.Units.hintText"), Tr("Import.Units.hintText.substitution"),
      QString::fromStdString(Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kImportUnitsArticle)));
  ImportUnitsHintText->setVisible(_viewModel && _viewModel->ShouldShowHint());
  layout->addWidget(ImportUnitsHintText);
  SetContent(UnitsList);

  SetPrimaryButtonText(Tr("ImportExport.Import.title"));
  SetSecondaryButtonText(Tr("General.cancel"));
  SetDefaultButton(App::ContentDialogResult::Primary);

  // Moving the check toggles two buttons: going from millimetres to inches signals one id with
  // false and the other with true. Only the newly checked one is stored. The initial check in
  // OnLoaded also comes through here and writes back the unit the view model already has.
  connect(_entries, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked && _viewModel) _viewModel->SetWorkspaceUnit(static_cast<Unit>(id));
  });
  _subscriptions.push_back(Opened.Subscribe([this] { OnLoaded(); }));
  // The unit comes from the view model, not from the buttons, so the preset unit is answered even
  // if the user touched nothing. Any other result, or no view model, answers with none.
  _subscriptions.push_back(Closed.Subscribe([this](App::ContentDialogResult result) {
    Answer(result == App::ContentDialogResult::Primary && _viewModel ? std::optional(_viewModel->WorkspaceUnit())
                                                                      : std::nullopt);
  }));
}

// Has an effect only if Closed never answered; otherwise _answered makes it do nothing.
ImportUnitsDialog::~ImportUnitsDialog() { Answer(std::nullopt); }

void ImportUnitsDialog::OnLoaded() {
  // Opened may be raised again; the labels and the initial check are applied the first time only.
  if (_loaded) return;
  _loaded = true;
  for (auto* button : _entries->buttons()) {
    const auto unit = static_cast<Unit>(button->property("tag").toInt());
    button->setText(QString::fromStdString(ModelCore::Units::GetLocalizedStringForUnit(unit)));
    // If the view model's unit is none of the five offered, no button starts out checked.
    if (_viewModel && unit == _viewModel->WorkspaceUnit()) button->setChecked(true);
  }
}

void ImportUnitsDialog::Answer(std::optional<Unit> unit) {
  if (_answered) return;
  // Set before the callback runs, so a callback that closes or destroys the dialog cannot cause a
  // second answer.
  _answered = true;
  if (_viewModel && _viewModel->Callback()) _viewModel->Callback()(unit);
}

}  // namespace Korvane::UI::Controls
