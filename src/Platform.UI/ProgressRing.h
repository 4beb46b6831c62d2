#pragma once

#include <QTimer>
#include <QWidget>

namespace Korvane::Platform::UI {

// A progress ring: the arc of Value (0 to 100) while determinate, a spinning arc otherwise. Its
// timer runs only while the ring is active and shown.
class ProgressRing : public QWidget {
  Q_OBJECT
public:
  explicit ProgressRing(QWidget* parent = nullptr);

  bool IsActive() const { return _isActive; }
  void SetIsActive(bool value);
  double Value() const { return _value; }
  void SetValue(double value);
  bool IsIndeterminate() const { return _isIndeterminate; }
  void SetIsIndeterminate(bool value);
#if KORVANE_INTERNAL_BUILD
  bool IsAnimatingForTesting() const { return _timer.isActive(); }
#endif

  QSize sizeHint() const override { return {48, 48}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void UpdateTimer();
  bool _isActive = true;
  bool _isIndeterminate = false;
  double _value = 0;
  int _angle = 0;
  QTimer _timer;
};

}  // namespace Korvane::Platform::UI
