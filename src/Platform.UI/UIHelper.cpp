/*
 * Holds the widget helpers that need more than a line: tree walks, margins and fitting, rich text,
 * pictures and animations. Values that belong to a widget, such as its margin and the picture it
 * asks for, are kept as dynamic properties on that widget, so there is no table to clean up.
 * Pictures pass through ReadPicture, either directly or on the thread pool, and a pooled result is
 * checked against the property before it is shown. Animations are returned unstarted and without a
 * parent.
 */
#include "Platform.UI/UIHelper.h"

#include <QFile>
#include <QLabel>
#include <QPauseAnimation>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QSequentialAnimationGroup>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "Core/Async.h"
#include "Platform.UI/PackagedAssets.h"
#include "Platform.UI/Popup.h"

namespace Korvane::Platform::UI {

// FindChild recurses through this list, which is how its search enters popups. A popup answers
// with Child() alone, whatever QObject children it has; null gives an empty list.
std::vector<QWidget*> UIHelper::Children(const QWidget* widget) {
  std::vector<QWidget*> children;
  if (!widget) return children;
  if (auto* popup = qobject_cast<const Popup*>(widget)) {
    if (popup->Child()) children.push_back(popup->Child());
    return children;
  }
  for (QObject* child : widget->children())
    if (auto* w = qobject_cast<QWidget*>(child)) children.push_back(w);
  return children;
}

// For a root with children A and B, where A holds A1, the result is root, B, A, A1. `widget` must
// not be null, since it goes on the stack unchecked.
std::vector<QWidget*> UIHelper::VisualDescendants(QWidget* widget) {
  std::vector<QWidget*> result;
  std::vector<QWidget*> stack{widget};
  while (!stack.empty()) {
    QWidget* next = stack.back();
    stack.pop_back();
    result.push_back(next);
    // The popup itself is already in the result; only the walk below it ends here.
    if (IsPopup(next)) continue;
    for (QObject* child : next->children())
      if (auto* w = qobject_cast<QWidget*>(child)) stack.push_back(w);
  }
  return result;
}

bool UIHelper::IsPopup(const QWidget* widget) { return qobject_cast<const Popup*>(widget) != nullptr; }

// A height of 30 with margins of 4 above and 6 below gives 40.
double UIHelper::FullHeight(const QWidget* element) {
  const QMargins margin = Margin(element);
  return element->height() + margin.top() + margin.bottom();
}

// An unset property converts to a default QMargins, which is zero on every side.
QMargins UIHelper::Margin(const QWidget* element) { return element->property("Margin").value<QMargins>(); }

void UIHelper::SetMargin(QWidget* element, const QMargins& margin) { element->setProperty("Margin", QVariant::fromValue(margin)); }

bool UIHelper::EnsureFitHeight(std::span<QWidget* const> controls, double maxHeight) {
  double sum = 0;
  bool collapsed = false;
  for (QWidget* control : controls) {
    // Once one control overflows, the sum is no longer extended, so a later, smaller one cannot
    // slip back in. With a limit of 100 and heights 40, 50, 20 and 5, the sums run 40, 90, 110:
    // the third is hidden, and so is the fourth, though 95 would fit. A sum equal to the limit
    // still fits.
    if (!collapsed) {
      sum += FullHeight(control);
      collapsed = sum > maxHeight;
    }
    control->setVisible(!collapsed);
  }
  return collapsed;
}

// A 100 by 50 rectangle at (10, 10) with a thickness of 5, 6, 7, 8 (left, top, right, bottom)
// becomes 88 by 36 at (15, 16). Shrinking to exactly zero is allowed.
QRectF UIHelper::Shrink(const QRectF& rect, const QMarginsF& thickness) {
  double width = rect.width() - Width(thickness);
  double height = rect.height() - Height(thickness);
  if (width < 0 || height < 0) throw std::invalid_argument("The thickness is larger than the rectangle");
  return QRectF(rect.x() + thickness.left(), rect.y() + thickness.top(), width, height);
}

// Rounds each side up, never down, so content still fits: 101 by 48 becomes 104 by 48.
QSizeF UIHelper::PreventRoundingErrorsByMakingSizeDivisibleBy4(QSizeF size) {
  return {std::ceil(size.width() / 4) * 4, std::ceil(size.height() / 4) * 4};
}

QString UIHelper::CreateInlineStyling(const QString& baseString, const std::vector<QString>& styledInlines) {
  // Matches a single digit only, so "{12}" stays ordinary text. Being static, the pattern is built
  // once.
  static const QRegularExpression placeholder(R"(\{(\d)\})");
  QString result;
  qsizetype at = 0;
  // Every piece, placeholder digit or text between, that reads as the number of a styled piece is that piece.
  auto piece = [&result, &styledInlines](QStringView text) {
    bool isNumber = false;
    // An index beyond the styled pieces falls through to the escaped branch: "{3}" with two pieces
    // leaves a plain 3.
    const int index = text.trimmed().toInt(&isNumber);
    if (isNumber && index >= 0 && index < static_cast<int>(styledInlines.size()))
      result += styledInlines[index];
    else
      result += text.toString().toHtmlEscaped();
  };
  for (auto match = placeholder.globalMatch(baseString); match.hasNext();) {
    auto m = match.next();
    piece(QStringView(baseString).mid(at, m.capturedStart() - at));
    piece(m.capturedView(1));
    at = m.capturedEnd();
  }
  piece(QStringView(baseString).mid(at));
  return result;
}

void UIHelper::SetTextWithClickableLink(QLabel* textBlock, const QString& bodyTextFormat, const QString& linkText,
                                        const QString& uri) {
  if (!bodyTextFormat.contains("{0}")) {
    // Set explicitly because the label may still be in rich text mode from an earlier call, and
    // markup in the text must show literally.
    textBlock->setTextFormat(Qt::PlainText);
    textBlock->setText(bodyTextFormat);
    return;
  }
  QStringList pieces = bodyTextFormat.split("{0}");
  // Both values go into one arg call, so a "%2" inside the address, as in "%2F", is not mistaken
  // for the link text's marker, as it would be with chained calls. Escaping also covers double
  // quotes, which keeps the address within its attribute.
  QString html = pieces[0].toHtmlEscaped() + QString("<a href=\"%1\">%2</a>").arg(uri.toHtmlEscaped(), linkText.toHtmlEscaped());
  if (pieces.size() > 1) html += pieces[1].toHtmlEscaped();
  textBlock->setTextFormat(Qt::RichText);
  textBlock->setOpenExternalLinks(true);
  textBlock->setText(html);
}

QImage UIHelper::UIElementToImage(QWidget* element) { return element->grab().toImage(); }

namespace {
// Empty bytes stand for an address that does not resolve or a file that does not open. Callers
// then decode nothing and set a null pixmap, which clears the label's earlier picture.
QByteArray ReadPicture(const std::string& uri) {
  std::filesystem::path path = PackagedAssets::Resolve(uri);
  if (path.empty()) return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::stringstream bytes;
  bytes << file.rdbuf();
  std::string data = bytes.str();
  return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

// `uri` is taken by value and the label through a QPointer because both are used after the await,
// when the caller's string may be gone and the label deleted.
FireAndForget LoadCachedSource(QPointer<QLabel> image, std::string uri) {
  // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
  std::function<QByteArray()> read = [uri] { return ReadPicture(uri); };
  Task<QByteArray> reading = RunOnThreadPool(std::move(read));
  QByteArray bytes = co_await reading;
  // If "a" and then "b" are requested and the bytes of "a" arrive last, they are dropped here.
  // Clearing the request drops them too, as no value compares unequal to any address.
  if (!image || ImageHelper::GetCachedSource(image) != uri) co_return;  // asks for another picture now
  QPixmap picture;
  picture.loadFromData(bytes);
  image->setPixmap(picture);
}
}  // namespace

void ControlHelper::SetUriSource(QLabel* image, const std::string& uri) {
  QPixmap picture;
  picture.loadFromData(ReadPicture(uri));
  image->setPixmap(picture);
}

void ControlHelper::LoseFocus(QWidget* control) { control->clearFocus(); }

void ImageHelper::SetCachedSource(QLabel* image, const std::optional<std::string>& uri) {
  if (!image) return;
  // Stored before the load starts, because the load compares against it when it resumes. An
  // invalid QVariant removes the property, which cancels a pending load but leaves the pixmap on
  // show.
  image->setProperty("CachedSource", uri ? QVariant(QString::fromStdString(*uri)) : QVariant());
  if (!uri) return;
  LoadCachedSource(image, *uri);
}

std::optional<std::string> ImageHelper::GetCachedSource(const QLabel* image) {
  QVariant value = image->property("CachedSource");
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

Qt::Alignment TextPropertyHelper::ToBuiltInTextAlignment(ModelCore::TextAlignment alignment) {
  switch (alignment) {
    case ModelCore::TextAlignment::Left: return Qt::AlignLeft;
    case ModelCore::TextAlignment::Center: return Qt::AlignHCenter;
    case ModelCore::TextAlignment::Right: return Qt::AlignRight;
  }
  // Reached only by a number cast to the enumeration without a matching enumerator; with no
  // default label, compilers can warn about a forgotten case.
  throw std::invalid_argument("Unknown text alignment type: " + std::to_string(static_cast<int>(alignment)));
}

QFont::Weight TextPropertyHelper::ToBuiltInFontWeight(NonModals::FontWeight weight) {
  using W = NonModals::FontWeight;
  switch (weight) {
    case W::Black: return QFont::Black;
    case W::Bold: return QFont::Bold;
    case W::ExtraBold: return QFont::ExtraBold;
    case W::ExtraLight: return QFont::ExtraLight;
    case W::Light: return QFont::Light;
    case W::Medium: return QFont::Medium;
    case W::Normal: return QFont::Normal;
    case W::SemiBold: return QFont::DemiBold;
    // QFont names no weight between Light (300) and Normal (400), so the number is cast directly.
    case W::SemiLight: return static_cast<QFont::Weight>(350);
    case W::Thin: return QFont::Thin;
  }
  throw std::invalid_argument("Unknown font weight type: " + std::to_string(static_cast<int>(weight)));
}

QFont::Style TextPropertyHelper::ToBuiltInFontStyle(NonModals::FontStyle style) {
  switch (style) {
    case NonModals::FontStyle::Normal: return QFont::StyleNormal;
    case NonModals::FontStyle::Oblique: return QFont::StyleOblique;
    case NonModals::FontStyle::Italic: return QFont::StyleItalic;
  }
  throw std::invalid_argument("Unknown font style type: " + std::to_string(static_cast<int>(style)));
}

QAbstractAnimation* AnimationCreator::CreateDoubleAnimation(QObject* target, const QByteArray& property,
                                                            std::optional<double> from, double to, int durationMs,
                                                            std::optional<QEasingCurve::Type> easingMode,
                                                            std::optional<int> delayMs) {
  auto* animation = new QPropertyAnimation(target, property);
  // Without a start value, Qt takes the property's current value when the animation starts, so it
  // continues from wherever the target is.
  if (from) animation->setStartValue(*from);
  animation->setEndValue(to);
  animation->setDuration(durationMs);
  animation->setEasingCurve(easingMode ? QEasingCurve(*easingMode) : QEasingCurve(QEasingCurve::Linear));
  if (!delayMs) return animation;
  auto* sequence = new QSequentialAnimationGroup();
  sequence->addPause(*delayMs);
  // The group takes ownership of the animation, so deleting the sequence deletes both. A delay of
  // 100 and a duration of 300 make a sequence of 400 ms.
  sequence->addAnimation(animation);
  return sequence;
}

QPropertyAnimation* AnimationCreator::CreateColorAnimation(QObject* target, const QByteArray& property, QColor from,
                                                           QColor to, int durationMs) {
  auto* animation = new QPropertyAnimation(target, property);
  animation->setStartValue(from);
  animation->setEndValue(to);
  animation->setDuration(durationMs);
  animation->setEasingCurve(QEasingCurve::InOutQuart);
  return animation;
}

// The property name is left out along with the target, so set both before starting the copy. Key
// values between start and end are not carried over.
QPropertyAnimation* AnimationCreator::Clone(const QPropertyAnimation* animation) {
  auto* copy = new QPropertyAnimation();
  copy->setStartValue(animation->startValue());
  copy->setEndValue(animation->endValue());
  copy->setEasingCurve(animation->easingCurve());
  copy->setDuration(animation->duration());
  return copy;
}

}  // namespace Korvane::Platform::UI
