/*
 * Builds a scrolling menu of unit, grid lock, imperial and angle format choices, and runs the fade
 * of the imperial section. A click writes the pick to the view model and ShowSelections re-marks
 * the rows from it. While shown, a change of unit format arrives at OnUnitFormatChanged, which can
 * start Animate towards 1 or 0; its steps go through SetFootInchReveal, and OnAnimationEnd gives
 * back input and scrolling. The rows are made once from the view model's lists, so row and entry
 * are matched by index from then on.
 */
#include "Korvane/Overlay/NewSideMenu/Flyouts/UnitsSideMenuFlyout.h"

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Korvane/Overlay/NewSideMenu/Flyouts/FlyoutRow.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* Title(const QString& text, QWidget* parent) {
  auto* title = new QLabel(text, parent);
  title->setObjectName("HeaderTextBlock");
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  title->setContentsMargins(12, 10, 12, 4);
  return title;
}

// A scroll view as tall as its content, up to what the flyout allows.
class FittingScrollArea : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    // An area with no widget yet starts from an invalid size of -1 by -1. The frame counts on both
    // sides; with the NoFrame shape set below it adds nothing.
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return content + QSize(2 * frameWidth(), 2 * frameWidth());
  }
};

}  // namespace

UnitsMenuContent::UnitsMenuContent(std::shared_ptr<UnitsSideMenuFlyoutViewModel> viewModel, Kind kind, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)), _kind(kind) {
  setObjectName("UserControl");
  setMinimumWidth(300);
  // The hint of the scroll area follows its content, so this cap is where scrolling takes over.
  setMaximumHeight(760);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  ScrollView = new FittingScrollArea(this);
  ScrollView->setObjectName("ScrollView");
  ScrollView->setFrameShape(QFrame::NoFrame);
  ScrollView->setWidgetResizable(true);
  ScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(ScrollView);
  auto* content = new QWidget();
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(4, 2, 4, 8);
  column->setSpacing(2);

  column->addWidget(Title(Platform::UI::Tr("Overlay.OrientationCubeMenu.UnitsMenu.Units.title"), content));
  UnitsList = new QWidget(content);
  UnitsList->setObjectName("UnitsList");
  auto* units = new QVBoxLayout(UnitsList);
  units->setContentsMargins(0, 0, 0, 0);
  units->setSpacing(0);
  for (const auto& entry : _viewModel->UnitList()) {
    auto* row = new FlyoutRow(Q(entry->Name()), UnitsList);
    // The entry is captured by copy, as the loop's reference ends with each pass.
    connect(row, &QAbstractButton::clicked, this, [this, entry] {
      _viewModel->SetSelectedUnit(entry);
      // Marks are renewed here as well as by the binding, so they match the view model even when a
      // pick leaves the selection as it was.
      ShowSelections();
    });
    units->addWidget(row);
    unitRows.push_back(row);
  }
  column->addWidget(UnitsList);

  column->addWidget(Title(Platform::UI::Tr("Overlay.OrientationCubeMenu.UnitsMenu.GridLock.title"), content));
  auto* lockRow = new QHBoxLayout();
  lockRow->setContentsMargins(12, 0, 12, 0);
  gridLockHeader = new QLabel(content);
  gridLockHeader->setObjectName("gridLockHeader");
  gridLockSwitch = new Platform::UI::ToggleSwitch(content);
  gridLockSwitch->setObjectName("gridLockSwitch");
  lockRow->addWidget(gridLockHeader, 1);
  lockRow->addWidget(gridLockSwitch);
  column->addLayout(lockRow);

  ImperialFormat = new QWidget(content);
  ImperialFormat->setObjectName("ImperialFormat");
  // The height is fixed so that the fade can scale it; title and rows have to fit in it at full
  // reveal.
  ImperialFormat->setFixedHeight(kImperialFormatHeight);
  auto* imperial = new QVBoxLayout(ImperialFormat);
  imperial->setContentsMargins(0, 0, 0, 0);
  imperial->setSpacing(0);
  ImperialFormatTextBlock = Title(Platform::UI::Tr("Overlay.OrientationCubeMenu.UnitsMenu.Format.imperialTitle.Win"), ImperialFormat);
  ImperialFormatTextBlock->setObjectName("ImperialFormatTextBlock");
  imperial->addWidget(ImperialFormatTextBlock);
  for (const auto& entry : _viewModel->ImperialFormatList()) {
    auto* row = new FlyoutRow(Q(entry->Name()), ImperialFormat);
    connect(row, &QAbstractButton::clicked, this, [this, entry] {
      _viewModel->SetSelectedImperialFormat(entry);
      ShowSelections();
    });
    // Renamed in place when the unit goes between inches and feet.
    _bindings.Bind(entry, "Name", [row, entry] { row->SetRowText(Q(entry->Name())); });
    imperial->addWidget(row);
    imperialFormatRows.push_back(row);
  }
  imperial->addStretch(1);
  _imperialOpacity = new QGraphicsOpacityEffect(ImperialFormat);
  _imperialOpacity->setOpacity(1);
  ImperialFormat->setGraphicsEffect(_imperialOpacity);
  column->addWidget(ImperialFormat);

  DegreeFormat = new QWidget(content);
  DegreeFormat->setObjectName("DegreeFormat");
  auto* degree = new QVBoxLayout(DegreeFormat);
  degree->setContentsMargins(0, 0, 0, 0);
  degree->setSpacing(0);
  degree->addWidget(Title(Platform::UI::Tr("Overlay.OrientationCubeMenu.UnitsMenu.Format.degreeTitle"), DegreeFormat));
  for (const auto& entry : _viewModel->DegreeFormatList()) {
    auto* row = new FlyoutRow(Q(entry->Name()), DegreeFormat);
    connect(row, &QAbstractButton::clicked, this, [this, entry] {
      _viewModel->SetSelectedDegreeFormat(entry);
      ShowSelections();
    });
    degree->addWidget(row);
    degreeFormatRows.push_back(row);
  }
  column->addWidget(DegreeFormat);

  auto* tip = new QLabel(Platform::UI::Tr("Overlay.OrientationCubeMenu.UnitsMenu.Tip.Win"), content);
  tip->setObjectName("tip");
  tip->setWordWrap(true);
  tip->setContentsMargins(12, 10, 12, 0);
  Platform::UI::ApplicationStyle::MuteText(tip);
  column->addWidget(tip);
  ScrollView->setWidget(content);
  // The flyout's own background shows through.
  ScrollView->viewport()->setAutoFillBackground(false);
  // setWidget turns the content's background fill on, so it has to be switched off again after
  // that call.
  content->setAutoFillBackground(false);

  _bindings.Bind(_viewModel, {"SelectedUnit", "SelectedImperialFormat", "SelectedDegreeFormat"}, [this] { ShowSelections(); });
  _bindings.Bind(_viewModel, "IsGridLocked", [this] { gridLockSwitch->SetIsOn(_viewModel->IsGridLocked()); });
  if (_kind == Kind::SideMenuFlyout)
    _bindings.Bind(_viewModel, "GridLockText", [this] { gridLockHeader->setText(Q(_viewModel->GridLockText().value_or(""))); });
  else
    gridLockHeader->setText(Platform::UI::Tr("Overlay.OrientationCubeMenu.UnitsMenu.GridLock.text.Win"));
  // A move the binding made equals the view model's value and sends nothing.
  _switchSubscriptions.push_back(gridLockSwitch->Toggled.Subscribe([this](bool on) { _viewModel->SetIsGridLocked(on); }));
}

UnitsMenuContent::~UnitsMenuContent() {
  // Stopping short of the end emits no finished signal, so OnAnimationEnd is not run on a view
  // being torn down.
  if (_footInchAnimation) _footInchAnimation->stop();
  _switchSubscriptions.clear();
  _unitFormatChanged = {};
  _bindings.Reset();
  if (std::exchange(_loaded, false)) _viewModel->UnsubscribeFromEvents();
}

// The animation writes here through the FootInchReveal property, so the two names must match. The
// height is rounded to the nearest pixel: at 0.7, 124 * 0.7 + 0.5 = 87.3 gives 87.
void UnitsMenuContent::SetFootInchReveal(double value) {
  _footInchReveal = value;
  // The section gives its place back as it fades, so the angle section slides up with it.
  const int height = static_cast<int>(kImperialFormatHeight * value + 0.5);
  ImperialFormat->setFixedHeight(height);
  _imperialOpacity->setOpacity(value);
  // The scroll view does not hear its content's size: the flyout grows and shrinks with it.
  ScrollView->updateGeometry();
}

// The state is tested too, as a stopped animation lingers until the event loop deletes it.
bool UnitsMenuContent::IsAnimating() const {
  return _footInchAnimation && _footInchAnimation->state() == QAbstractAnimation::Running;
}

void UnitsMenuContent::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A second show event without a hide in between must not subscribe again.
  if (std::exchange(_loaded, true)) return;
  _unitFormatChanged = _viewModel->UnitFormatChanged.Subscribe([this] { OnUnitFormatChanged(); });
  if (_kind == Kind::SideMenuFlyout) {
    // The catch-up first, so that the section follows a unit changed while no view was shown.
    _viewModel->SubscribeToEvents();
    SetUpView();
  } else {
    // Here the section is settled first, so a format change raised while subscribing starts its
    // fade from that state.
    SetUpView();
    _viewModel->SubscribeToEvents();
  }
}

void UnitsMenuContent::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!std::exchange(_loaded, false)) return;
  _unitFormatChanged = {};
  _viewModel->UnsubscribeFromEvents();
}

void UnitsMenuContent::SetUpView() {
  if (_viewModel->IsImperialUnit()) {
    ImperialFormat->show();
    SetUpImperialFormats();
  } else {
    // No fade on this path: the section collapses at once. The reveal is set to 0 as well as
    // hiding the section, so that a later fade in starts from nothing.
    SetFootInchReveal(0);
    ImperialFormat->hide();
    ScrollView->updateGeometry();
  }
}

void UnitsMenuContent::SetUpImperialFormats() {
  // A section that is shown and at rest is left alone. During a fade the check lets the call
  // through, so a fade out that has reached 0.4 turns round and climbs from there to 1.
  if (!ImperialFormat->isHidden() && !IsAnimating()) return;
  UnitsList->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  ImperialFormat->show();
  // The scroll bar is kept away while the height changes; OnAnimationEnd undoes both this and the
  // block on the units list.
  ScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Animate(1);
}

void UnitsMenuContent::OnUnitFormatChanged() {
  if (_viewModel->IsImperialUnit()) {
    SetUpImperialFormats();
    return;
  }
  // Already collapsed, as when one non-imperial unit replaces another: there is nothing to fade.
  if (ImperialFormat->isHidden()) return;
  UnitsList->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  ScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Animate(0);
}

// Each run starts from the present reveal, so a reversal does not jump, and takes the full 300 ms
// whatever the distance. A run cut short emits no finished signal, so the units list and the
// scroll bar come back only when its successor ends.
void UnitsMenuContent::Animate(double to) {
  // An animation under way gives way to the new one (a stopped one deletes itself).
  if (_footInchAnimation) _footInchAnimation->stop();
  _footInchAnimation = Platform::UI::AnimationCreator::CreateDoubleAnimation(this, "FootInchReveal", _footInchReveal, to,
                                                                            kAnimationMs, QEasingCurve::InOutCubic);
  connect(_footInchAnimation, &QAbstractAnimation::finished, this, [this] { OnAnimationEnd(); });
  _footInchAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

void UnitsMenuContent::OnAnimationEnd() {
  UnitsList->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  ScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Only a fade out ends at 0. The section is then hidden outright, as isHidden is what the other
  // methods test for a collapsed section.
  if (_footInchReveal <= 0) ImperialFormat->hide();
  ScrollView->updateGeometry();
}

// Rows and entries are paired by position, so the lists have to keep the order and at least the
// length they had in the constructor. With the third unit selected, unitRows[2] is marked and the
// others are cleared; a selection found in no entry marks none.
void UnitsMenuContent::ShowSelections() {
  const auto select = [](const auto& rows, const auto& entries, const auto& selected) {
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->SetIsSelected(entries[i] == selected);
  };
  select(unitRows, _viewModel->UnitList(), _viewModel->SelectedUnit());
  select(imperialFormatRows, _viewModel->ImperialFormatList(), _viewModel->SelectedImperialFormat());
  select(degreeFormatRows, _viewModel->DegreeFormatList(), _viewModel->SelectedDegreeFormat());
}

UnitsSideMenuFlyout::UnitsSideMenuFlyout(std::shared_ptr<UnitsSideMenuFlyoutViewModel> viewModel, QWidget* parent)
    : UnitsMenuContent(std::move(viewModel), Kind::SideMenuFlyout, parent) {
  // Replaces the UserControl name set by the base constructor.
  setObjectName("UnitsSideMenuFlyout");
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
