/*
 * Builds the snapping menu as two titled groups of switch rows over one view model. AddRow makes
 * each row and ties it to a property by a getter and setter pair, so the constructor mostly lists
 * what goes where. Changes travel between switch and view model through a two-way binding, and a
 * second binding on the same property swaps the row's marks. Show and hide events start and stop
 * the view model's own subscription, tracked by one flag.
 */
#include "Korvane/Overlay/NewSideMenu/Flyouts/SnappingSideMenuFlyout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ModelCore/Localization.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ToggleSwitch.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

namespace {

std::string Text(const char* key) { return ModelCore::Localization::LocalizedString(key); }

// The mark of a row's state: a filled accent dot while on, a hollow ring while off.
class StateMark : public QWidget {
public:
  StateMark(bool on, QWidget* parent) : QWidget(parent), _on(on) {
    setFixedSize(16, 16);
    // The mark only shows state, so mouse events go past it to the parent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 10 pixel circle centred in the 16 pixel square. The 3 pixel margin leaves room for the
    // ring's 1.5 pen, which reaches 0.75 beyond the circle.
    const QRectF r(3, 3, 10, 10);
    if (_on) {
      p.setPen(Qt::NoPen);
      p.setBrush(Platform::UI::ApplicationStyle::Accent());
    } else {
      QColor ring = palette().color(QPalette::WindowText);
      ring.setAlphaF(0.55f);
      p.setPen(QPen(ring, 1.5));
      p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(r);
  }

private:
  bool _on;
};

// The first title sits flush with the top margin; later ones get 10 pixels above to set their
// group apart.
QLabel* SectionTitle(const std::string& text, QWidget* parent, bool first) {
  auto* title = new QLabel(QString::fromStdString(text), parent);
  title->setObjectName("HeaderTextBlock");
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  title->setContentsMargins(0, first ? 0 : 10, 0, 2);
  return title;
}

}  // namespace

std::string SnappingMenuContent::SnapToText() { return Text("Overlay.SnappingMenu.snapToTitle"); }
std::string SnappingMenuContent::SnapToGridText() { return Text("Overlay.SnappingMenu.snapToGrid"); }
std::string SnappingMenuContent::SnapToSketchGuidelinesText() { return Text("Overlay.SnappingMenu.snapToSketchGuidelines"); }
std::string SnappingMenuContent::SnapToSketchGuidepointsText() { return Text("Overlay.SnappingMenu.snapToSketchGuidepoints"); }
std::string SnappingMenuContent::SnapTo3dGuidepointsText() { return Text("Overlay.SnappingMenu.snapTo3dGuidepoints"); }
std::string SnappingMenuContent::ShowText() { return Text("Overlay.SnappingMenu.showTitle"); }
std::string SnappingMenuContent::ShowGuidepointsText() { return Text("Overlay.SnappingMenu.showGuidepoints"); }
std::string SnappingMenuContent::ShowSnappingHintsText() { return Text("Overlay.SnappingMenu.showSnappingHints"); }

SnappingMenuContent::SnappingMenuContent(std::shared_ptr<SnappingSideMenuFlyoutViewModel> viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  using VM = SnappingSideMenuFlyoutViewModel;
  setMinimumWidth(280);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(4);
  column->addWidget(SectionTitle(SnapToText(), this, true));
  snapToGridRow = AddRow(column, SnapToGridText(), "SnapToGrid", &VM::SnapToGrid, &VM::SetSnapToGrid);
  snapToSketchGuidelinesRow = AddRow(column, SnapToSketchGuidelinesText(), "SnapToSketchGuidelines",
                                     &VM::SnapToSketchGuidelines, &VM::SetSnapToSketchGuidelines);
  snapToSketchGuidepointsRow = AddRow(column, SnapToSketchGuidepointsText(), "SnapToSketchGuidepoints",
                                      &VM::SnapToSketchGuidepoints, &VM::SetSnapToSketchGuidepoints);
  snapTo3dGuidepointsRow =
      AddRow(column, SnapTo3dGuidepointsText(), "SnapTo3dGuidepoints", &VM::SnapTo3dGuidepoints, &VM::SetSnapTo3dGuidepoints);
  column->addWidget(SectionTitle(ShowText(), this, false));
  showGuidepointsRow = AddRow(column, ShowGuidepointsText(), "ShowGuidepoints", &VM::ShowGuidepoints, &VM::SetShowGuidepoints);
  showSnappingHintsRow =
      AddRow(column, ShowSnappingHintsText(), "ShowSnappingHints", &VM::ShowSnappingHints, &VM::SetShowSnappingHints);
  // An alias of the row's switch, not another one. The object name set here replaces the
  // ShowGuidepointsSwitch that AddRow gave it.
  ShowGuidepointsTextButton = showGuidepointsRow.toggleSwitch;
  ShowGuidepointsTextButton->setObjectName("ShowGuidepointsTextButton");
  _bindings.Bind(_viewModel, "ShowGuidepointsEnabled", [this] {
    const bool enabled = _viewModel->ShowGuidepointsEnabled();
    // Switch and label are disabled together; the marks beside them still follow the setting
    // itself.
    ShowGuidepointsTextButton->setEnabled(enabled);
    showGuidepointsRow.text->setEnabled(enabled);
  });
}

SnappingMenuContent::~SnappingMenuContent() {
  _bindings.Reset();
  // A widget destroyed while shown no longer reaches this class's hideEvent, so the matching
  // unsubscribe is made here. After a hide the flag is already false and nothing is undone twice.
  if (std::exchange(_subscribed, false)) _viewModel->UnsubscribeFromEvents();
}

// The property name, getter and setter must belong to the same setting: the name picks the change
// to listen for, the other two move the value. With "SnapToGrid" the switch is named
// SnapToGridSwitch.
SnappingMenuContent::Row SnappingMenuContent::AddRow(QVBoxLayout* column, const std::string& text, const char* property,
                                                     bool (SnappingSideMenuFlyoutViewModel::*get)() const,
                                                     void (SnappingSideMenuFlyoutViewModel::*set)(bool)) {
  Row row;
  auto* line = new QHBoxLayout();
  line->setSpacing(8);
  // Both marks are placed in the line, but a hidden widget takes no room in a layout, so the text
  // stays put when they swap.
  row.onImage = new StateMark(true, this);
  row.offIcon = new StateMark(false, this);
  row.text = new QLabel(QString::fromStdString(text), this);
  row.toggleSwitch = new Platform::UI::ToggleSwitch(this);
  row.toggleSwitch->setObjectName(QString(property) + "Switch");
  row.toggleSwitch->setAccessibleName(row.text->text());
  line->addWidget(row.onImage);
  line->addWidget(row.offIcon);
  line->addWidget(row.text, 1);
  line->addWidget(row.toggleSwitch);
  column->addLayout(line);
  // The view model sends the toggle only on a real difference, so the switch moved by the
  // binding sends nothing.
  _bindings.BindTwoWay(_viewModel, property, static_cast<QAbstractButton*>(row.toggleSwitch),
                       [get](const SnappingSideMenuFlyoutViewModel& vm) { return (vm.*get)(); },
                       [set](SnappingSideMenuFlyoutViewModel& vm, bool value) { (vm.*set)(value); });
  // The row is captured by value because the local one is gone once AddRow returns; the pointers
  // in it stay good as long as the child widgets live.
  _bindings.Bind(_viewModel, property, [this, row, get] {
    const bool on = ((*_viewModel).*get)();
    row.onImage->setVisible(on);
    row.offIcon->setVisible(!on);
  });
  return row;
}

void SnappingMenuContent::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Subscribing only on the change from false to true keeps one subscription however often show
  // events arrive.
  if (!std::exchange(_subscribed, true)) _viewModel->SubscribeToEvents();
}

void SnappingMenuContent::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (std::exchange(_subscribed, false)) _viewModel->UnsubscribeFromEvents();
}

SnappingSideMenuFlyout::SnappingSideMenuFlyout(std::shared_ptr<SnappingSideMenuFlyoutViewModel> viewModel, QWidget* parent)
    : SnappingMenuContent(std::move(viewModel), parent) {
  setObjectName("SnappingSideMenuFlyout");
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
