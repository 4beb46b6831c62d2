#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <QEasingCurve>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include "AppLogic/NonModals/TextProperties.h"
#include "ModelCore/TextAlignment.h"

class QAbstractAnimation;
class QLabel;
class QPropertyAnimation;

namespace Korvane::Platform::UI {

enum class Visibility { Visible = 0, Collapsed = 1 };

// Shared operations over widgets: tree searches that also reach popups, layout arithmetic,
// binding functions, rich text from localized templates and rendering.
class UIHelper {
public:
  // Children in order; a popup's child is reached through the popup.
  static std::vector<QWidget*> Children(const QWidget* widget);

  // Depth first, pre-order, below `parent`: the first T (with the object name when one is given).
  template <typename T>
  static T* FindChild(const QWidget* parent, const QString& childName = {}) {
    if (!parent) return nullptr;
    for (QWidget* child : Children(parent)) {
      if (auto* match = qobject_cast<T*>(child); match && (childName.isEmpty() || child->objectName() == childName))
        return match;
      if (auto* found = FindChild<T>(child, childName)) return found;
    }
    return nullptr;
  }

  // Walks the parents of `control` upwards; stops after examining `untilAncestor`, and at a popup:
  // what a popup shows is not part of the tree the popup stands in.
  template <typename T>
  static T* FindParent(const QWidget* control, const std::optional<QString>& parentName = std::nullopt,
                       const QWidget* untilAncestor = nullptr) {
    for (QWidget* parent = control ? control->parentWidget() : nullptr; parent && !IsPopup(parent);
         parent = parent->parentWidget()) {
      if (auto* match = qobject_cast<T*>(parent); match && (!parentName || parent->objectName() == *parentName))
        return match;
      if (parent == untilAncestor) break;
    }
    return nullptr;
  }

  // `widget` itself, then its descendants, depth first from a stack (so last children come first);
  // a popup's content is not among them.
  static std::vector<QWidget*> VisualDescendants(QWidget* widget);
  static bool IsPopup(const QWidget* widget);

  // Shows elements while their running full height stays within `maxHeight`; hides the first that
  // exceeds it and every one after. Answers whether one was hidden.
  static bool EnsureFitHeight(std::span<QWidget* const> controls, double maxHeight);
  // Height plus the outer margins (the "Margin" property, see SetMargin).
  static double FullHeight(const QWidget* element);
  // The space an element keeps around itself in its layout; none unless set.
  static QMargins Margin(const QWidget* element);
  static void SetMargin(QWidget* element, const QMargins& margin);
  static double Width(const QMarginsF& thickness) { return thickness.left() + thickness.right(); }
  static double Height(const QMarginsF& thickness) { return thickness.top() + thickness.bottom(); }
  static QSizeF ToSize(const QMarginsF& thickness) { return {Width(thickness), Height(thickness)}; }
  // Throws std::invalid_argument when the thickness is larger than the rectangle.
  static QRectF Shrink(const QRectF& rect, const QMarginsF& thickness);
  static QSizeF PreventRoundingErrorsByMakingSizeDivisibleBy4(QSizeF size);

  static Visibility ToVisibility(bool b) { return b ? Visibility::Visible : Visibility::Collapsed; }
  static Visibility ToInverseVisibility(bool b) { return b ? Visibility::Collapsed : Visibility::Visible; }
  static Visibility NullToVisibility(const void* obj) { return obj ? Visibility::Collapsed : Visibility::Visible; }
  static Visibility InverseNullToVisibility(const void* obj) { return obj ? Visibility::Visible : Visibility::Collapsed; }
  static bool Not(bool b) { return !b; }
  static Visibility AndToVisibility(bool a, bool b) { return ToVisibility(a && b); }
  static Visibility AndToVisibility(bool a, bool b, bool c) { return ToVisibility(a && b && c); }

  // Rich text of `baseString` whose "{0}" … "{9}" are replaced by the styled pieces (rich text
  // themselves), as is a text piece that is nothing but such a number (blanks around it allowed);
  // every other piece is escaped plain text.
  static QString CreateInlineStyling(const QString& baseString, const std::vector<QString>& styledInlines);
  // The text with its first "{0}" as a link to `uri` (opened by the desktop); without "{0}" the
  // plain text.
  static void SetTextWithClickableLink(QLabel* textBlock, const QString& bodyTextFormat, const QString& linkText,
                                       const QString& uri);
  static QImage UIElementToImage(QWidget* element);
};

class ControlHelper {
public:
  // Shows the packaged or local picture at `uri` (an empty picture when it cannot be read).
  static void SetUriSource(QLabel* image, const std::string& uri);
  static void LoseFocus(QWidget* control);
};

// Loads an image element's picture from a packaged file off the UI thread. Overlapping loads:
// a picture is applied only while the element still asks for that address.
class ImageHelper {
public:
  static void SetCachedSource(QLabel* image, const std::optional<std::string>& uri);
  static std::optional<std::string> GetCachedSource(const QLabel* image);
};

class TextPropertyHelper {
public:
  // Throw std::invalid_argument "Unknown … type: <value>" for values outside their enumerations.
  static Qt::Alignment ToBuiltInTextAlignment(ModelCore::TextAlignment alignment);
  static QFont::Weight ToBuiltInFontWeight(NonModals::FontWeight weight);
  static QFont::Style ToBuiltInFontStyle(NonModals::FontStyle style);
};

// The few animation shapes of the application; the caller starts them.
class AnimationCreator {
public:
  // A quartic ease with the mode (in-out by default; none is linear). With a delay the answer is
  // a sequence of a pause and the animation.
  static QAbstractAnimation* CreateDoubleAnimation(QObject* target, const QByteArray& property, std::optional<double> from,
                                                   double to, int durationMs,
                                                   std::optional<QEasingCurve::Type> easingMode = QEasingCurve::InOutQuart,
                                                   std::optional<int> delayMs = std::nullopt);
  static QPropertyAnimation* CreateColorAnimation(QObject* target, const QByteArray& property, QColor from, QColor to,
                                                  int durationMs);
  // Same values, no target.
  static QPropertyAnimation* Clone(const QPropertyAnimation* animation);
};

}  // namespace Korvane::Platform::UI
