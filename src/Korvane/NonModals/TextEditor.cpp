#include "Korvane/NonModals/TextEditor.h"

#include <algorithm>

#include <QCollator>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextOption>
#include <QVBoxLayout>

#include "Korvane/Layout/NonModalPanel.h"
#include "ModelCore/Units.h"
#include "Platform.UI/Texts.h"

namespace Korvane::NonModals {

using Platform::UI::Tr;
using Alert = TextEditorViewModel::TextAlertLevel;
using SizeAlert = TextEditorViewModel::TextSizeAlertType;

namespace {

constexpr int kWidth = 320;
const QString kWarningSign = QString::fromUtf8("\u26A0 ");

// "SemiBold" as "Semi Bold".
QString Spaced(const std::string& name) {
  QString text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && std::isupper(static_cast<unsigned char>(name[i]))) text += ' ';
    text += QChar(name[i]);
  }
  return text;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QToolButton* MakeAlignButton(QWidget* parent, const char* name, const QString& text, ModelCore::TextAlignment tag) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setCheckable(true);
  button->setAutoRaise(false);
  button->setProperty("tag", static_cast<int>(tag));
  button->setMinimumWidth(64);
  return button;
}

Qt::Alignment ToQtAlignment(ModelCore::TextAlignment alignment) {
  switch (alignment) {
    case ModelCore::TextAlignment::Center: return Qt::AlignHCenter;
    case ModelCore::TextAlignment::Right: return Qt::AlignRight;
    case ModelCore::TextAlignment::Left: break;
  }
  return Qt::AlignLeft;
}

}  // namespace

std::vector<QString> TextEditor::Fonts() {
  QStringList families = QFontDatabase::families();
  std::vector<QString> fonts(families.begin(), families.end());
  QCollator collator;
  std::sort(fonts.begin(), fonts.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  return fonts;
}

TextEditor::TextEditor(std::shared_ptr<TextEditorViewModel> viewModel, QWidget* parent)
    : Layout::NonModalContent(parent), _viewModel(std::move(viewModel)) {
  setObjectName("TextEditor");
  Layout::NonModalPanel::SetHorizontalNonModalAlignment(this, Layout::NonModalPanel::HorizontalNonModalAlignment::Right);
  Layout::NonModalPanel::SetVerticalNonModalAlignment(this, Layout::NonModalPanel::VerticalNonModalAlignment::Center);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* surface = new QWidget(this);
  surface->setObjectName("FloatingSurface");
  surface->setAttribute(Qt::WA_StyledBackground);
  surface->setFixedWidth(kWidth);
  outer->addWidget(surface);
  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(6);

  Title = MakeLabel(surface, "Title", Tr("Tools.Text.TextSettings.title"));
  Title->setProperty("textRole", "dialogTitle");
  column->addWidget(Title);

  TextBoxTitle = MakeLabel(surface, "TextBoxTitle", Tr("Tools.Text.TextSettings.content"));
  TextBoxTitle->setProperty("textRole", "sectionTitle");
  column->addWidget(TextBoxTitle);
  OutTextBox = new QPlainTextEdit(surface);
  OutTextBox->setObjectName("OutTextBox");
  OutTextBox->setTabChangesFocus(true);
  OutTextBox->setFixedHeight(72);
  column->addWidget(OutTextBox);
  TextAlertLabel = MakeLabel(surface, "TextAlertLabel");
  TextAlertLabel->setWordWrap(true);
  column->addWidget(TextAlertLabel);

  FontsBox = MakeLabel(surface, "FontsBox", Tr("Tools.Text.TextSettings.fontFace"));
  FontsBox->setProperty("textRole", "sectionTitle");
  column->addWidget(FontsBox);
  FontFamilyCombo = new QComboBox(surface);
  FontFamilyCombo->setObjectName("FontFamilyCombo");
  for (const QString& font : Fonts()) FontFamilyCombo->addItem(font);
  column->addWidget(FontFamilyCombo);
  auto* faceRow = new QHBoxLayout();
  FontWeightCombo = new QComboBox(surface);
  FontWeightCombo->setObjectName("FontWeightCombo");
  for (const auto& item : _fontWeightItems) FontWeightCombo->addItem(Spaced(item.Name));
  FontStyleCombo = new QComboBox(surface);
  FontStyleCombo->setObjectName("FontStyleCombo");
  for (const auto& item : _fontStyleItems) FontStyleCombo->addItem(Spaced(item.Name));
  faceRow->addWidget(FontWeightCombo, 1);
  faceRow->addWidget(FontStyleCombo, 1);
  column->addLayout(faceRow);

  auto* heightRow = new QHBoxLayout();
  TextHeightInput = new QLineEdit(surface);
  TextHeightInput->setObjectName("TextHeightInput");
  TextHeightUnitText = MakeLabel(surface, "TextHeightUnitText");
  heightRow->addWidget(TextHeightInput, 1);
  heightRow->addWidget(TextHeightUnitText);
  column->addLayout(heightRow);
  TextHeightAlertLabel = MakeLabel(surface, "TextHeightAlertLabel");
  TextHeightAlertLabel->setWordWrap(true);
  TextHeightAlertLabel->setProperty("textRole", "error");
  column->addWidget(TextHeightAlertLabel);

  AlignmentBox = MakeLabel(surface, "AlignmentBox", Tr("Tools.Text.TextSettings.textAlignment"));
  AlignmentBox->setProperty("textRole", "sectionTitle");
  column->addWidget(AlignmentBox);
  Alignments = new QWidget(surface);
  Alignments->setObjectName("Alignments");
  auto* alignRow = new QHBoxLayout(Alignments);
  alignRow->setContentsMargins(0, 0, 0, 0);
  LeftAlignButton = MakeAlignButton(Alignments, "LeftAlignButton", "Left", ModelCore::TextAlignment::Left);
  CenterAlignButton = MakeAlignButton(Alignments, "CenterAlignButton", "Center", ModelCore::TextAlignment::Center);
  RightAlignButton = MakeAlignButton(Alignments, "RightAlignButton", "Right", ModelCore::TextAlignment::Right);
  for (QToolButton* button : {LeftAlignButton, CenterAlignButton, RightAlignButton}) alignRow->addWidget(button);
  alignRow->addStretch(1);
  column->addWidget(Alignments);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  CancelButton = new QPushButton(Tr("General.cancel"), surface);
  CancelButton->setObjectName("CancelButton");
  ContinueButton = new QPushButton(Tr("General.continue"), surface);
  ContinueButton->setObjectName("ContinueButton");
  ContinueButton->setProperty("accent", true);
  ContinueButton->setDefault(true);
  buttons->addWidget(CancelButton);
  buttons->addWidget(ContinueButton);
  column->addSpacing(6);
  column->addLayout(buttons);
  ContinueButton->setEnabled(false);

  if (!_viewModel) return;
  auto& vm = *_viewModel;
  // The first font and the first changed unit the tool sets are the text box's and the message's.
  _fontTypeSet = vm.FontTypeChanged.Subscribe([this](const std::string&) {
    ApplyFontToTextBox();
    _fontTypeSet.Reset();
  });
  _unitSet = vm.TextHeightUnitChanged.Subscribe([this](ModelCore::Unit unit) {
    _fontHeightUnit = unit;
    _unitSet.Reset();
  });
  _subscriptions.push_back(vm.TextAlertUpdated.Subscribe(
      [this](const std::optional<std::string>& message, Alert level) { OnTextAlertUpdated(message, level); }));
  _subscriptions.push_back(vm.TextSizeAlertUpdated.Subscribe([this](SizeAlert type) { OnTextSizeAlertUpdated(type); }));
  _subscriptions.push_back(vm.TextChanged.Subscribe([this](const std::string& text) {
    _isTextValid = !QString::fromStdString(text).trimmed().isEmpty();
    UpdatePlacing();
  }));
  // The tool sets the choices after the view is made: the view follows each.
  _subscriptions.push_back(vm.FontStyleChanged.Subscribe([this](FontStyle style) {
    const QSignalBlocker block(FontStyleCombo);
    FontStyleCombo->setCurrentIndex(static_cast<int>(style));
    ApplyFontToTextBox();
  }));
  _subscriptions.push_back(vm.FontWeightChanged.Subscribe([this](FontWeight weight) {
    const QSignalBlocker block(FontWeightCombo);
    FontWeightCombo->setCurrentIndex(static_cast<int>(weight));
    ApplyFontToTextBox();
  }));
  auto showAlignment = [this] {
    const auto alignment = _viewModel->TextAlignment();
    LeftAlignButton->setChecked(alignment == ModelCore::TextAlignment::Left);
    CenterAlignButton->setChecked(alignment == ModelCore::TextAlignment::Center);
    RightAlignButton->setChecked(alignment == ModelCore::TextAlignment::Right);
    QTextOption option = OutTextBox->document()->defaultTextOption();
    option.setAlignment(ToQtAlignment(alignment));
    OutTextBox->document()->setDefaultTextOption(option);
  };
  _subscriptions.push_back(vm.TextAlignmentChanged.Subscribe([showAlignment](ModelCore::TextAlignment) { showAlignment(); }));
  showAlignment();
  _bindings.Bind(_viewModel, "FontType", [this] {
    const QString font = QString::fromStdString(_viewModel->FontType());
    if (font.isEmpty()) return;
    const QSignalBlocker block(FontFamilyCombo);
    // A font the system has not is still the one chosen: the text is drawn with a stand-in.
    int index = FontFamilyCombo->findText(font);
    if (index < 0) {
      FontFamilyCombo->insertItem(0, font);
      index = 0;
    }
    FontFamilyCombo->setCurrentIndex(index);
  });
  _bindings.Bind(_viewModel, "Text", [this] {
    const QString text = QString::fromStdString(_viewModel->Text().value_or(""));
    if (_writingText || OutTextBox->toPlainText() == text) return;
    const QSignalBlocker block(OutTextBox);
    OutTextBox->setPlainText(text);
  });
  _bindings.Bind(_viewModel, "TextHeight", [this] {
    // A number being typed that already reads as the height stays as typed.
    bool ok = false;
    const double typed = TextHeightInput->text().toDouble(&ok);
    if (ok && typed == _viewModel->TextHeight()) return;
    TextHeightInput->setText(QString::number(_viewModel->TextHeight()));
  });
  _bindings.Bind(_viewModel, "TextHeightUnit", [this] {
    TextHeightUnitText->setText(QString::fromStdString(ModelCore::Units::GetLocalizedStringForUnit(_viewModel->TextHeightUnit())));
  });

  connect(OutTextBox, &QPlainTextEdit::textChanged, this, [this] {
    _writingText = true;
    _viewModel->SetText(OutTextBox->toPlainText().toStdString());
    _writingText = false;
  });
  connect(TextHeightInput, &QLineEdit::textEdited, this, [this](const QString& text) { OnTextHeightEdited(text); });
  connect(FontFamilyCombo, &QComboBox::currentTextChanged, this, [this](const QString& font) {
    _viewModel->SetFontType(font.toStdString());
    ApplyFontToTextBox();
    OutTextBox->setFocus();
  });
  connect(FontWeightCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(_fontWeightItems.size())) return;
    _viewModel->SetFontWeight(_fontWeightItems[static_cast<std::size_t>(index)].Value);
    OutTextBox->setFocus();
  });
  connect(FontStyleCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(_fontStyleItems.size())) return;
    _viewModel->SetFontStyle(_fontStyleItems[static_cast<std::size_t>(index)].Value);
    OutTextBox->setFocus();
  });
  connect(LeftAlignButton, &QToolButton::clicked, this, [this] { _viewModel->SetLeftAlignSelected(true); });
  connect(CenterAlignButton, &QToolButton::clicked, this, [this] { _viewModel->SetCenterAlignSelected(true); });
  connect(RightAlignButton, &QToolButton::clicked, this, [this] { _viewModel->SetRightAlignSelected(true); });
  connect(ContinueButton, &QPushButton::clicked, this, [this] { _viewModel->OnContinueClicked(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { _viewModel->OnCancelClicked(); });
}

void TextEditor::showEvent(QShowEvent* event) {
  Layout::NonModalContent::showEvent(event);
  if (!std::exchange(_loaded, true)) OnLoaded();
}

void TextEditor::OnLoaded() {
  OutTextBox->setPlaceholderText(Tr("Tools.Text.TextSettings.placeholder"));
  ApplyFontToTextBox();
  UpdatePlacing();
  OutTextBox->setFocus();
}

void TextEditor::OnAddedToParent() {
  Layout::NonModalContent::OnAddedToParent();
  OutTextBox->setFocus();
}

void TextEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && _viewModel) {
    _viewModel->EditingCancelled.Raise();
    return;
  }
  Layout::NonModalContent::keyPressEvent(event);
}

void TextEditor::ApplyFontToTextBox() {
  if (!_viewModel) return;
  QFont font = OutTextBox->font();
  if (!_viewModel->FontType().empty()) font.setFamily(QString::fromStdString(_viewModel->FontType()));
  static constexpr QFont::Weight kWeights[] = {QFont::Black, QFont::Bold, QFont::ExtraBold, QFont::ExtraLight, QFont::Light,
                                               QFont::Medium, QFont::Normal, QFont::DemiBold, QFont::Light, QFont::Thin};
  const auto weight = static_cast<std::size_t>(_viewModel->FontWeight());
  font.setWeight(weight < std::size(kWeights) ? kWeights[weight] : QFont::Normal);
  font.setStyle(_viewModel->FontStyle() == FontStyle::Italic    ? QFont::StyleItalic
                : _viewModel->FontStyle() == FontStyle::Oblique ? QFont::StyleOblique
                                                                : QFont::StyleNormal);
  OutTextBox->setFont(font);
}

void TextEditor::SetIsPlacingEnabled(bool value) {
  _isPlacingEnabled = value;
  ContinueButton->setEnabled(value);
}

void TextEditor::OnTextAlertUpdated(const std::optional<std::string>& message, Alert level) {
  _isTextValid = level == Alert::Normal;
  UpdatePlacing();
  TextAlertLabel->setText(QString::fromStdString(message.value_or("")));
  const char* colour = level == Alert::Error ? "red" : level == Alert::Warning ? "orange" : "gray";
  TextAlertLabel->setStyleSheet(QString("color: %1;").arg(colour));
}

void TextEditor::ShowHeightAlert(const QString& text) { TextHeightAlertLabel->setText(text); }

void TextEditor::OnTextSizeAlertUpdated(SizeAlert type) {
  _isTextHeightValid = type == SizeAlert::Valid;
  UpdatePlacing();
  switch (type) {
    case SizeAlert::Valid: ShowHeightAlert({}); break;
    case SizeAlert::Invalid: ShowHeightAlert(kWarningSign + Tr("Tools.Text.TextSettings.invalidFontSize")); break;
    case SizeAlert::OutOfRange:
      ShowHeightAlert(kWarningSign + Tr(ModelCore::Units::IsImperialUnit(_fontHeightUnit)
                                            ? "Tools.Text.TextSettings.outOfRangeFontSizeImperial"
                                            : "Tools.Text.TextSettings.outOfRangeFontSizeMetric"));
      break;
  }
}

// Digits only pass the first check; a number the height takes and that changes it is made valid
// by the model's answer (12.5 ends valid); what does not read as a number leaves the height as it is.
void TextEditor::OnTextHeightEdited(const QString& text) {
  static const QRegularExpression digits("^[0-9]+$");
  if (digits.match(text).hasMatch()) {
    _isTextHeightValid = true;
    UpdatePlacing();
    ShowHeightAlert({});
  } else {
    _isTextHeightValid = false;
    SetIsPlacingEnabled(false);
    ShowHeightAlert(kWarningSign + Tr("Tools.Text.TextSettings.invalidFontSize"));
  }
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (ok) _viewModel->SetTextHeight(value);
}

Layout::NonModalContent* TextEditorGenerator::CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  auto editor = std::dynamic_pointer_cast<TextEditorViewModel>(viewModel);
  return editor ? new TextEditor(std::move(editor)) : nullptr;
}

}  // namespace Korvane::NonModals
