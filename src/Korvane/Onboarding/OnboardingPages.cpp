/*
 * Builds the onboarding pages as Qt widgets, one class per page type, with SelectTemplateCore
 * choosing the class from a view model's PageType. A page lays out its labels and buttons in its
 * constructor and turns clicks into calls on its view model; moving to another page is left to
 * that side. The pen-and-touch and survey pages also take state back through bindings on named
 * view model properties. The loader and the pen-and-touch page start a delayed callback that uses
 * the page, so their destructors end the lifetime and cancel the timer. Pen and finger presses
 * reach the check through a filter on the whole application.
 */
#include "Korvane/Onboarding/OnboardingPages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/Dialogs/HelpCenter.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/ProgressRing.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Onboarding {

using ModelCore::ModelingSetupEnum;
using Platform::UI::ShowIf;
using Platform::UI::Tr;

namespace {

// Makes a word-wrapped label owned by parent. A null role leaves the textRole property unset, as
// the plain descriptions do. The caller still has to add the label to a layout, because a parent
// alone gives it no place.
QLabel* Text(const QString& text, const char* role, QWidget* parent, Qt::Alignment alignment = Qt::AlignHCenter) {
  auto* label = new QLabel(text, parent);
  if (role) label->setProperty("textRole", role);
  label->setWordWrap(true);
  label->setAlignment(alignment);
  return label;
}

// The accent property is set before the button is first shown, so a style rule selecting on it
// applies from the start; changed later, it would need the style to be polished again. The width
// is a minimum, so a longer translation can widen the button.
QPushButton* AccentButton(const QString& text, const char* automationId, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(automationId);
  button->setProperty("accent", true);
  button->setMinimumWidth(160);
  return button;
}

// The pages' picture: a block seen from above, in the accent's shades; finished, with a tick.
class BlockPicture : public QWidget {
public:
  // The fixed size goes with the constants in paintEvent: the block spans x 22 to 138 and y 15 to
  // 147, so a smaller widget would clip it.
  BlockPicture(bool finished, QWidget* parent) : QWidget(parent), _finished(finished) { setFixedSize(160, 150); }

protected:
  // Draws three faces as flat polygons, derived from the four corners of the top and one downward
  // offset: lightest on top, darkest on the right. The tick comes last because later shapes cover
  // earlier ones.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Platform::UI::ApplicationStyle::Accent();
    // At 160 by 150, c is (80, 81). The corners become top (80, 15), right (138, 49), front (80,
    // 83) and left (22, 49); adding down puts the lowest point at (80, 147).
    const QPointF c(width() / 2.0, height() / 2.0 + 6);
    const qreal w = 58, h = 34, d = 64;  // half width, half depth of the top, height of the sides
    const QPointF top(c.x(), c.y() - d / 2 - h), left(c.x() - w, c.y() - d / 2), right(c.x() + w, c.y() - d / 2),
        front(c.x(), c.y() - d / 2 + h);
    const QPointF down(0, d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent.lighter(150));
    painter.drawPolygon(QPolygonF({top, right, front, left}));
    painter.setBrush(accent);
    painter.drawPolygon(QPolygonF({left, front, front + down, left + down}));
    painter.setBrush(accent.darker(140));
    painter.drawPolygon(QPolygonF({front, right, right + down, front + down}));
    if (!_finished) return;
    QPen tick(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tick);
    painter.setBrush(Qt::NoBrush);
    // The centre of the top face, here (80, 49). The tick then runs through (62, 47), (76, 59) and
    // (100, 39), which keeps it on that face.
    const QPointF mid = (top + front) / 2;
    painter.drawPolyline(QPolygonF({mid + QPointF(-18, -2), mid + QPointF(-4, 10), mid + QPointF(20, -10)}));
  }

private:
  bool _finished;
};

// A column centred on the page, the button row at its foot.
QVBoxLayout* PageLayout(QWidget* page) {
  // Passing the page to the constructor installs the layout on it, so call this once per page: Qt
  // does not replace a layout that is already set.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(40, 24, 40, 24);
  layout->setSpacing(12);
  return layout;
}

}  // namespace

// ---- Simple pages ----

OnboardingWelcomeUserControl::OnboardingWelcomeUserControl(std::shared_ptr<OnboardingWelcomeViewModel> viewModel,
                                                           QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName("OnboardingPageWelcome");
  auto* layout = PageLayout(this);
  // This stretch and the later one share the spare height 2 to 3. Of 100 spare pixels, 40 go above
  // the picture and 60 below the description, which pushes the button and footnote to the foot.
  layout->addStretch(2);
  layout->addWidget(new BlockPicture(false, this), 0, Qt::AlignHCenter);
  layout->addSpacing(12);
  Title = Text(Tr("OnboardingFlow.Welcome.title"), "title", this);
  Description = Text(Tr("OnboardingFlow.Welcome.description"), nullptr, this);
  layout->addWidget(Title);
  layout->addWidget(Description);
  layout->addStretch(3);
  ContinueButton = AccentButton(Tr("OnboardingFlow.Welcome.continueButtonTitle"), "OnboardingPageWelcome_ContinueButton", this);
  layout->addWidget(ContinueButton, 0, Qt::AlignHCenter);
  Footnote = Text(Tr("OnboardingFlow.Welcome.poweredByParasolid"), "caption", this);
  layout->addWidget(Footnote);
  // The page is the connection's context object, so Qt drops the connection together with the page
  // and the captured this is not used afterwards.
  connect(ContinueButton, &QPushButton::clicked, this, [this] { _viewModel->RequestContinue(); });
}

// Follows the welcome page's column, with the finished picture and an extra subtitle. The button
// takes its caption from the welcome page's text key, so a change to that text shows on both
// pages.
OnboardingCongratsUserControl::OnboardingCongratsUserControl(std::shared_ptr<OnboardingCongratsViewModel> viewModel,
                                                             QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName("OnboardingPageCongrats");
  auto* layout = PageLayout(this);
  layout->addStretch(2);
  layout->addWidget(new BlockPicture(true, this), 0, Qt::AlignHCenter);
  layout->addSpacing(12);
  Title = Text(Tr("OnboardingFlow.TutorialCompleted.title"), "title", this);
  Subtitle = Text(Tr("OnboardingFlow.TutorialCompleted.subtitle"), "sectionTitle", this);
  Description = Text(Tr("OnboardingFlow.TutorialCompleted.description"), nullptr, this);
  layout->addWidget(Title);
  layout->addWidget(Subtitle);
  layout->addWidget(Description);
  layout->addStretch(3);
  ContinueButton = AccentButton(Tr("OnboardingFlow.Welcome.continueButtonTitle"), "OnboardingPageCongrats_ContinueButton", this);
  layout->addWidget(ContinueButton, 0, Qt::AlignHCenter);
  connect(ContinueButton, &QPushButton::clicked, this, [this] { _viewModel->RequestContinue(); });
}

OnboardingFakeLoaderUserControl::OnboardingFakeLoaderUserControl(std::shared_ptr<OnboardingFakeLoaderViewModel> viewModel,
                                                                 QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName("OnboardingPageFakeLoader");
  auto* layout = PageLayout(this);
  layout->addStretch(2);
  ProgressBar = new Platform::UI::ProgressRing(this);
  ProgressBar->setObjectName("ProgressBar");
  // The ring has no progress to follow: the page waits a fixed time and hears nothing back from
  // its view model.
  ProgressBar->SetIsIndeterminate(true);
  ProgressBar->setFixedSize(56, 56);
  layout->addWidget(ProgressBar, 0, Qt::AlignHCenter);
  layout->addSpacing(12);
  Title = Text(Tr("OnboardingFlow.Loader.title"), "dialogTitle", this);
  Description = Text(Tr("OnboardingFlow.Loader.description"), nullptr, this);
  Duration = Text(Tr("OnboardingFlow.Loader.tutorialDuration"), "caption", this);
  layout->addWidget(Title);
  layout->addWidget(Description);
  layout->addWidget(Duration);
  layout->addStretch(3);
  // Runs once, from the view's creation.
  _autoContinueTimer = _lifetime.PostDelayed(OnboardingFakeLoaderViewModel::kSecondsFakeLoaderDialogIsShown * 1000, [this] {
    // The id is cleared first because this timer has already fired; the destructor then finds
    // nothing to cancel, even if continuing leads to the page being destroyed.
    _autoContinueTimer = {};
    _viewModel->RequestContinue();
  });
}

// The callback captures this, so it must not run once the page is gone. The lifetime is ended and
// a timer still pending is cancelled; both the dispatcher and the id are tested, since there may
// be no current dispatcher and a fired timer has left an empty id.
OnboardingFakeLoaderUserControl::~OnboardingFakeLoaderUserControl() {
  _lifetime.End();
  if (auto dispatcher = Dispatcher::Current(); dispatcher && _autoContinueTimer) dispatcher->Cancel(_autoContinueTimer);
}

// ---- Device choice ----

InputDeviceSelectorUserControl::InputDeviceSelectorUserControl(std::shared_ptr<InputDeviceSelectionViewModel> viewModel,
                                                               QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName("InputDeviceSelector");
  auto* layout = PageLayout(this);
  layout->addStretch(1);
  Title = Text(Tr("OnboardingFlow.InputDeviceSelector.title"), "title", this);
  layout->addWidget(Title);
  layout->addSpacing(16);
  // Creates one choice button and adds it to the column, so the order of the calls below is the
  // order on the page. A null automationId leaves the button without an object name.
  auto device = [&](const QString& text, const char* automationId, ModelingSetupEnum setup) {
    auto* button = new QPushButton(text, this);
    if (automationId) button->setObjectName(automationId);
    // Tap targets for a finger: the application's style sheet would make them a text line high.
    button->setStyleSheet("QPushButton { min-height: 42px; min-width: 288px; }");
    button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    // The set-up is captured by value because the click comes long after this helper's parameters
    // are gone.
    connect(button, &QPushButton::clicked, this, [this, setup] { OnContinueButtonClicked(setup); });
    return button;
  };
  MouseButton = device(Tr("OnboardingFlow.InputDeviceSelector.mouseAndKeyboard"), "InputDeviceSelectorDialog_MouseButton",
                       ModelingSetupEnum::KeyboardAndMouse);
  PenAndTouchButton = device(Tr("Onboarding.InputDeviceSelection.penAndTouch.Win"), "PenAndTouchButton", ModelingSetupEnum::Pencil);
  WacomButton = device(Tr("Onboarding.InputDeviceSelection.wacom.Win"), "WacomButton", ModelingSetupEnum::Wacom);
  layout->addStretch(2);
}

// A click both selects and confirms, as the page has no separate continue button.
void InputDeviceSelectorUserControl::OnContinueButtonClicked(ModelingSetupEnum setup) { _viewModel->ChooseDevice(setup); }

// ---- Pen and touch check ----

PenAndTouchVerificationUserControl::PenAndTouchVerificationUserControl(
    std::shared_ptr<PenAndTouchVerificationViewModel> viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName("PenAndTouchVerification");
  // Touch reaches the page itself, which passes it on as mouse input to its buttons.
  setAttribute(Qt::WA_AcceptTouchEvents);
  auto* layout = PageLayout(this);
  Title = Text(Tr("Onboarding.PenAndTouchVerification.title.Win"), "dialogTitle", this);
  Information = Text(Tr("Onboarding.PenAndTouchVerification.infomation.Win"), nullptr, this);
  layout->addWidget(Title);
  layout->addWidget(Information);
  layout->addSpacing(8);

  // The translated word is escaped before it goes into the span, so a character such as & or < in
  // a translation is shown as text and not read as markup.
  const QString tap = QStringLiteral("<span style=\"font-weight:600\">%1</span>")
                          .arg(Tr("Onboarding.PenAndTouchVerification.tap.Win").toHtmlEscaped());
  // Builds one dashed box with its instruction and tick, and hands the two labels back through the
  // reference parameters, which are the page's own members. The object name doubles as the style
  // sheet's selector, so it must be a valid identifier.
  auto area = [&](const char* name, const char* templateKey, QLabel*& instruction, QLabel*& detected) {
    auto* box = new QWidget(this);
    box->setObjectName(name);
    // A plain QWidget does not draw a style sheet border by itself; this attribute makes Qt paint
    // it. The #name selector below keeps the border off the labels inside the box.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px dashed palette(mid); border-radius: 8px; }").arg(name));
    // With a fixed height, showing or hiding the tick moves the texts within the box but not the
    // rest of the page.
    box->setFixedHeight(150);
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    instruction = new QLabel(Platform::UI::UIHelper::CreateInlineStyling(Tr(templateKey), {tap}), box);
    // Set explicitly because the inserted word carries a span, which plain text would show as
    // tags.
    instruction->setTextFormat(Qt::RichText);
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setWordWrap(true);
    column->addWidget(instruction);
    detected = new QLabel(QString::fromUtf8("\u2713"), box);
    detected->setAlignment(Qt::AlignCenter);
    detected->setStyleSheet("color: #2E9E4F; font-size: 20pt; font-weight: 600;");
    column->addWidget(detected);
    column->addStretch();
    return box;
  };
  auto* areas = new QHBoxLayout();
  areas->setSpacing(16);
  PenArea = area("PenArea", "Onboarding.PenAndTouchVerification.penTap.Win", PenTap, PenDetected);
  TouchArea = area("TouchArea", "Onboarding.PenAndTouchVerification.fingerTap.Win", FingerTap, TouchDetected);
  PenDetected->setObjectName("PenDetectedIndicator");
  TouchDetected->setObjectName("TouchDetectedIndicator");
  areas->addWidget(PenArea);
  areas->addWidget(TouchArea);
  layout->addLayout(areas);

  ErrorBox = new QWidget(this);
  ErrorBox->setObjectName("ErrorBox");
  auto* errorRow = new QVBoxLayout(ErrorBox);
  errorRow->setContentsMargins(0, 0, 0, 0);
  ErrorText = Text(Tr("Onboarding.PenAndTouchVerification.unsupportedError.Win"), "error", ErrorBox);
  errorRow->addWidget(ErrorText);
  LearnMoreButton = new QPushButton(Tr("Onboarding.PenAndTouchVerification.learnMore.Win"), ErrorBox);
  LearnMoreButton->setObjectName("LearnMoreButton");
  LearnMoreButton->setFlat(true);
  LearnMoreButton->setCursor(Qt::PointingHandCursor);
  errorRow->addWidget(LearnMoreButton, 0, Qt::AlignHCenter);
  ErrorBox->setVisible(false);
  layout->addWidget(ErrorBox);
  layout->addStretch();

  auto* buttons = new QHBoxLayout();
  BackButton = new QPushButton(Tr("General.back"), this);
  BackButton->setObjectName("BackButton");
  BackButton->setMinimumWidth(120);
  ContinueButton = AccentButton(Tr("General.continue"), "ContinueButton", this);
  buttons->addWidget(BackButton);
  buttons->addStretch();
  buttons->addWidget(ContinueButton);
  layout->addLayout(buttons);

  // The timer is stopped before the view model is told, so the timeout cannot report an error
  // after the user has already moved on. Back does the same.
  connect(ContinueButton, &QPushButton::clicked, this, [this] {
    StopTimer();
    _viewModel->RequestContinue();
  });
  connect(BackButton, &QPushButton::clicked, this, [this] {
    StopTimer();
    _viewModel->RequestCancel();
  });
  connect(LearnMoreButton, &QPushButton::clicked, this, [] {
    // The address is a by-value parameter, not a capture: parameters are moved into the
    // coroutine's frame and last across its suspension, while captures would die with this
    // temporary lambda. The handler does not use the page, so the request can outlive it.
    [](std::string uri) -> FireAndForget { co_await App::BrowserHandler::OpenURL(std::move(uri)); }(
        Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kPenAndTouchArticle));
  });

  // The view model holds what has been detected and the page merely mirrors it: a press goes to
  // the view model, and its property change comes back here to show the tick, the continue button
  // or the error.
  _bindings.Bind(_viewModel, "IsPenDetected", [this] { PenDetected->setVisible(_viewModel->IsPenDetected()); });
  _bindings.Bind(_viewModel, "IsTouchDetected", [this] { TouchDetected->setVisible(_viewModel->IsTouchDetected()); });
  _bindings.Bind(_viewModel, "IsContinueEnabled", [this] { ShowIf(ContinueButton, _viewModel->IsContinueEnabled()); });
  _bindings.Bind(_viewModel, "IsInErrorState", [this] { ShowIf(ErrorBox, _viewModel->IsInErrorState()); });
  // The button keeps its place while hidden, so Back stays where it is.
  auto policy = ContinueButton->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  ContinueButton->setSizePolicy(policy);

  // Installed on the application because a press accepted by a button is not passed up to the
  // page. This and OnLoaded come last, when the widgets and bindings they rely on exist. Qt
  // removes the filter when the page is destroyed.
  qApp->installEventFilter(this);
  OnLoaded();
}

PenAndTouchVerificationUserControl::~PenAndTouchVerificationUserControl() {
  // Members are still alive in the destructor's body, so the pending timeout can be cancelled here
  // by its id.
  _lifetime.End();
  StopTimer();
}

void PenAndTouchVerificationUserControl::OnLoaded() {
  // A second run would start another timer and overwrite the id of the first, which StopTimer
  // could then no longer cancel. It could also hide a box whose device was detected in the
  // meantime.
  if (_loaded) return;
  _loaded = true;
  // Read once: afterwards the indicators show what is seen.
  PenArea->setVisible(!_viewModel->IsPenDetected());
  TouchArea->setVisible(!_viewModel->IsTouchDetected());
  _timer = _lifetime.PostDelayed(PenAndTouchVerificationViewModel::kErrorTimeoutSeconds * 1000, [this] {
    // The timer has fired, so its id is dropped before the view model reacts; a later StopTimer
    // then does nothing.
    _timer = {};
    _viewModel->ErrorTimeoutReached();
  });
}

// May be called repeatedly, as when a button click is followed by destruction: the first call
// empties the id and later ones return at once. Without a current dispatcher the id is simply
// dropped.
void PenAndTouchVerificationUserControl::StopTimer() {
  if (!_timer) return;
  if (auto dispatcher = Dispatcher::Current()) dispatcher->Cancel(_timer);
  _timer = {};
}

// Application filters run before delivery, so eventFilter has already looked at a touch that
// arrives here and ignoring it loses no detection. Qt can then turn the unaccepted touch into
// mouse input for the buttons.
bool PenAndTouchVerificationUserControl::event(QEvent* event) {
  // Accepted touch would take the presses from the buttons; the page only looks.
  if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate || event->type() == QEvent::TouchEnd) {
    event->ignore();
    return false;
  }
  return QWidget::event(event);
}

// Sees events for objects throughout the application, so it sorts by type first and then by place.
// It returns false on every path, which lets the event go on to its target unchanged.
bool PenAndTouchVerificationUserControl::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
    // A further finger put down while another is on the screen arrives as an update, not as a new
    // TouchBegin.
    case QEvent::TouchUpdate: break;
    default: return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  // isAncestorOf does not count the widget itself, hence the separate test for this. Presses in
  // other windows, or while the page is hidden, are not counted.
  if (!widget || (widget != this && !isAncestorOf(widget)) || !isVisible()) return false;
  // A press passed up from a child is seen again at its parent: the detections are idempotent.
  for (const auto& pointer : Platform::UI::InputAdaptor::PointerEventsOf(*event))
    if (pointer.action == Platform::AppModel::PointerAction::Pressed && !pointer.isMouseCopy) OnPointerPressed(pointer);
  return false;
}

void PenAndTouchVerificationUserControl::OnPointerPressed(const Platform::AppModel::PointerEvent& pointer) {
  using Platform::AppModel::PointerDeviceType;
  switch (pointer.device) {
    case PointerDeviceType::Pen: _viewModel->PenDetected(); break;
    case PointerDeviceType::Touch:
      // The test is on what the device can do, not on how many fingers are down: one finger on a
      // screen with 10 contacts counts as touch, while a device limited to 1 contact is reported
      // as other input, like a mouse.
      if (pointer.maximumContacts > 1)
        _viewModel->TouchDetected();
      else
        _viewModel->OtherDetected();
      break;
    default: _viewModel->OtherDetected(); break;
  }
}

// ---- Survey ----

OnboardingSurveyUserControl::OnboardingSurveyUserControl(std::shared_ptr<OnboardingSurveyViewModel> viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName("OnboardingPageSurvey");
  auto* layout = PageLayout(this);
  layout->setSpacing(6);
  Title = Text(Tr("SegmentationSurvey.title"), "dialogTitle", this, Qt::AlignLeft);
  Subtitle = Text(Tr("SegmentationSurvey.subtitle"), nullptr, this, Qt::AlignLeft);
  layout->addWidget(Title);
  layout->addWidget(Subtitle);
  layout->addSpacing(10);

  // Adds a titled question container to the page and returns its column, so the caller can put the
  // answers under the heading. The container goes back through the reference parameter for later
  // showing and hiding.
  auto block = [&](const char* questionKey, QWidget*& container) {
    container = new QWidget(this);
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(6);
    column->addWidget(Text(Tr(questionKey), "sectionTitle", container, Qt::AlignLeft));
    layout->addWidget(container);
    return column;
  };
  auto* first = block("SegmentationSurvey.Question1.question", AppUsageQuestion);
  AppUsageQuestion->setObjectName("OnboardingPageSurvey_AppUsageQuestion");
  _appUsageGroup = new QButtonGroup(this);
  int id = 0;
  for (auto answer : _viewModel->AppUsageAnswers()) {
    auto* radio = new QRadioButton(QString::fromStdString(OnboardingSurveyViewModel::GetUserUsageTypeString(answer)), AppUsageQuestion);
    radio->setProperty("style", "RadioButtonStyle");
    // Ids are given explicitly from 0 in answer order, so the id of a clicked button is the
    // answer's index: the third answer has id 2. Left to itself, QButtonGroup would assign
    // negative ids.
    _appUsageGroup->addButton(radio, id++);
    AppUsageAnswers.push_back(radio);
    first->addWidget(radio);
  }
  // idClicked follows user clicks and not setChecked, so the binding below can check a button
  // without writing the index back.
  connect(_appUsageGroup, &QButtonGroup::idClicked, this, [this](int index) { _viewModel->SetAppUsageIndex(index); });
  _bindings.Bind(_viewModel, "AppUsageIndex", [this] {
    // button() returns null for an id it does not know, such as -1; the buttons then stay as they
    // are.
    if (auto* checked = _appUsageGroup->button(_viewModel->AppUsageIndex())) checked->setChecked(true);
  });

  // Builds a question with a combo box, hidden until its visibility binding shows it. Items keep
  // the order of answers, so the combo's index is the answer's index. textOf is called without an
  // object and so has to be a static member or free function.
  auto dropDown = [&](const char* questionKey, QWidget*& container, const char* automationId, const auto& answers,
                      auto textOf) {
    auto* column = block(questionKey, container);
    auto* combo = new QComboBox(container);
    combo->setObjectName(automationId);
    combo->setPlaceholderText(Tr("SegmentationSurvey.defaultAnswer"));
    combo->setMinimumWidth(320);
    for (auto answer : answers) combo->addItem(QString::fromStdString(textOf(answer)));
    // Filling an empty combo may select its first item. Going back to -1 clears that, and the
    // placeholder text shows only with no selection.
    combo->setCurrentIndex(-1);
    column->addWidget(combo, 0, Qt::AlignLeft);
    container->setVisible(false);
    return combo;
  };
  Work3DUsageQuestion = dropDown("SegmentationSurvey.Question2.question", Work3DUsageBlock,
                                 "OnboardingPageSurvey_Work3DUsageQuestion", _viewModel->Work3DUsageAnswers(),
                                 &OnboardingSurveyViewModel::GetWork3DUsageTypeString);
  CompanyScopeQuestion = dropDown("SegmentationSurvey.Question3.question", CompanyScopeBlock,
                                  "OnboardingPageSurvey_CompanyScopeQuestion", _viewModel->CompanyScopeAnswers(),
                                  &OnboardingSurveyViewModel::GetCompanyScopeTypeString);
  HeardAboutUsQuestion = dropDown("Account.Survey.HeardAboutUs.question", HeardAboutUsBlock,
                                  "OnboardingPageSurvey_HeardAboutUsQuestion", _viewModel->HeardAboutUsAnswers(),
                                  &OnboardingSurveyViewModel::GetHeardAboutUsTypeString);
  layout->addStretch();
  FinishButton = AccentButton(Tr("Account.Survey.finishButtonTitle"), "OnboardingPageSurvey_FinishButton", this);
  layout->addWidget(FinishButton, 0, Qt::AlignRight);
  connect(FinishButton, &QPushButton::clicked, this, [this] { _viewModel->OnContinueButtonClicked(); });

  using VM = OnboardingSurveyViewModel;
  // Bound after the combos are filled and reset, so the index changes made while filling them are
  // not taken for the user's answers.
  _bindings.BindTwoWay(_viewModel, "Work3DIndex", Work3DUsageQuestion, &VM::Work3DIndex, &VM::SetWork3DIndex);
  _bindings.BindTwoWay(_viewModel, "CompanyScopeIndex", CompanyScopeQuestion, &VM::CompanyScopeIndex, &VM::SetCompanyScopeIndex);
  _bindings.BindTwoWay(_viewModel, "HeardAboutUsIndex", HeardAboutUsQuestion, &VM::HeardAboutUsIndex, &VM::SetHeardAboutUsIndex);
  _bindings.Bind(_viewModel, "IsWork3DUsageQuestionVisible",
                 [this] { ShowIf(Work3DUsageBlock, _viewModel->IsWork3DUsageQuestionVisible()); });
  _bindings.Bind(_viewModel, "IsCompanyScopeQuestionVisible",
                 [this] { ShowIf(CompanyScopeBlock, _viewModel->IsCompanyScopeQuestionVisible()); });
  _bindings.Bind(_viewModel, "IsHeardAboutUsQuestionVisible",
                 [this] { ShowIf(HeardAboutUsBlock, _viewModel->IsHeardAboutUsQuestionVisible()); });
  // The button is disabled rather than hidden, unlike the continue button of the pen-and-touch
  // page.
  _bindings.Bind(_viewModel, "IsContinueEnabled", [this] { FinishButton->setEnabled(_viewModel->IsContinueEnabled()); });
}

// ---- Template selection ----

QWidget* OnboardingPageItemTemplateSelector::SelectTemplateCore(const std::shared_ptr<OnboardingDialogViewModelBase>& item) {
  // The widgets made here have no parent, so the caller has to place or delete them. Each page
  // holds a shared pointer to its view model and keeps it alive.
  if (!item) return new QWidget();
  // static_pointer_cast checks nothing at run time: a view model must report the PageType that
  // belongs to its class, or the page would work on the wrong type. A new page type needs a case
  // here, or it ends up as the empty widget below.
  switch (item->PageType()) {
    case OnboardingPageType::Welcome:
      return new OnboardingWelcomeUserControl(std::static_pointer_cast<OnboardingWelcomeViewModel>(item));
    case OnboardingPageType::DeviceSelection:
      return new InputDeviceSelectorUserControl(std::static_pointer_cast<InputDeviceSelectionViewModel>(item));
    case OnboardingPageType::DeviceVerification:
      return new PenAndTouchVerificationUserControl(std::static_pointer_cast<PenAndTouchVerificationViewModel>(item));
    case OnboardingPageType::FakeLoader:
      return new OnboardingFakeLoaderUserControl(std::static_pointer_cast<OnboardingFakeLoaderViewModel>(item));
    case OnboardingPageType::Congrats:
      return new OnboardingCongratsUserControl(std::static_pointer_cast<OnboardingCongratsViewModel>(item));
    case OnboardingPageType::Survey:
      return new OnboardingSurveyUserControl(std::static_pointer_cast<OnboardingSurveyViewModel>(item));
  }
  return new QWidget();
}

}  // namespace Korvane::Onboarding
