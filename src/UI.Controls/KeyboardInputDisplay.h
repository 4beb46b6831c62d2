#pragma once

#include <functional>
#include <set>

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Platform/AppModel/VirtualKey.h"

class QAbstractAnimation;
class QVariantAnimation;
class QKeyEvent;
class QLabel;

namespace Korvane::UI::Controls {

// Tutorial mode: shows the keys being pressed anywhere in the application as captions in a row,
// handled ones too, and fades each out after its release. It never consumes a key. Keys typed
// into a password field are never shown.
class KeyboardInputDisplay : public QWidget {
  Q_OBJECT
public:
  static constexpr int kFadeoutDurationMs = 1000;

  explicit KeyboardInputDisplay(QWidget* parent = nullptr);
  ~KeyboardInputDisplay() override;

  void SetKeyPressListeners();
  void ClearKeyPressListeners();
  // Forgets the pressed and released keys and removes every caption.
  void ClearDisplay();

  // Keeps the display at `alignment` in its parent, `margin` away from the parent's edges.
  void SetPlacement(QMargins margin, Qt::Alignment alignment);

  double Opacity() const { return _opacity; }
  void SetOpacity(double value);
  // The captions in the order their keys went down.
  QStringList Captions() const;

  // A line edit that hides what is typed, or any widget that asks for hidden text.
  static bool IsPasswordField(const QWidget* widget);
  // Back "Backspace", Control "Ctrl", Menu "Alt", CapitalLock "Caps Lock", other keys their
  // virtual-key name without "Number" ("Number5" → "5"); keys without a name show Qt's text.
  static QString CaptionOf(Platform::AppModel::VirtualKey key, int qtKey);

  QWidget* const contentPanel;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // A virtual key when the key has one, else the negated Qt key.
  static int KeyIdOf(const QKeyEvent& event);
  void HandleKeyDown(const QKeyEvent& event);
  void HandleKeyUp(const QKeyEvent& event);
  void UpdateDisplay();
  void StopControlFade();
  void ApplyOpacity(QLabel* caption) const;
  static QVariantAnimation* Fade(QObject* owner, double from, double to, std::function<void(double)> apply);
  void Place();

  std::set<int> _keyPressedList;
  std::set<int> _keyReleasedList;
  QPointer<QAbstractAnimation> _lastElementFadeOutStoryBoard;
  double _opacity = 0;
  bool _listening = false;
  QMargins _margin;
  Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignTop;
};

}  // namespace Korvane::UI::Controls
