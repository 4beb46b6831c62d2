/*
 * Stores two independent flags as dynamic properties on the widget and derives Qt's mouse
 * transparency from them, so no state is kept outside the widget.
 */
#include "Platform.UI/HitTest.h"

#include <QVariant>
#include <QWidget>

namespace Korvane::Platform::UI {

namespace {

constexpr const char* kVisibleProperty = "korvaneIsHitTestVisible";
constexpr const char* kContentProperty = "korvaneHasHitTestContent";

bool Flag(const QWidget* widget, const char* name) {
  const QVariant value = widget->property(name);
  // A property that was never set reads as an invalid QVariant and counts as on.
  return !value.isValid() || value.toBool();
}

void Apply(QWidget* widget) {
  // One flag off is enough: visible but without content gives !(true && false), so the pointer
  // passes through the widget and its children.
  widget->setAttribute(Qt::WA_TransparentForMouseEvents, !(Flag(widget, kVisibleProperty) && Flag(widget, kContentProperty)));
}

}  // namespace

void HitTest::SetIsHitTestVisible(QWidget* widget, bool visible) {
  widget->setProperty(kVisibleProperty, visible);
  Apply(widget);
}

bool HitTest::IsHitTestVisible(const QWidget* widget) { return Flag(widget, kVisibleProperty); }

void HitTest::SetHasContent(QWidget* widget, bool hasContent) {
  widget->setProperty(kContentProperty, hasContent);
  Apply(widget);
}

bool HitTest::HasContent(const QWidget* widget) { return Flag(widget, kContentProperty); }

bool HitTest::TakesPointer(const QWidget* widget) { return !widget->testAttribute(Qt::WA_TransparentForMouseEvents); }

}  // namespace Korvane::Platform::UI
