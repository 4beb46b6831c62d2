#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include "Core/Event.h"
#include "Platform/AppModel/InputEvents.h"
#include "Platform/AppModel/PointerDeviceType.h"
#include "UI.Controls/KeyboardInputDisplay.h"

class QEventPoint;

namespace ModelCore {
class RenderPanel;
}

namespace Korvane::UI::Controls {

// Tutorial mode: a dot under every mouse press and touch contact, the pen picture under the pen,
// and the keys being pressed, drawn into the overlay grid of the current page. Sees the pointer
// events of the whole window, those that controls handle included.
class TutorialModeHandler : public QObject {
  Q_OBJECT
public:
  static constexpr int _fadeOutAnimationDuration = 1000;  // ms
  static inline const QColor _leftClickColor{0x3D, 0xFF, 0x00, 0xCC};
  static inline const QColor _rightClickColor{0x00, 0x22, 0xFF, 0xCC};
  static inline const QColor _touchColor{0xFF, 0x00, 0x00, 0xCC};
  // The property of a pointer visual that holds its pointer id; cleared while it fades out.
  static constexpr const char* kTagProperty = "Tag";

  // `root` is the window whose pointer events are shown.
  explicit TutorialModeHandler(QWidget* root, QObject* parent = nullptr);
  ~TutorialModeHandler() override;

  void SetGrid(QWidget* grid);
  // The render panel reports its own pointer input; presses on it are shown from its events.
  void SetPointerListeners(ModelCore::RenderPanel* renderPanel);
  void ClearPointerListeners();
  void ClearDisplay();
  void SetKeyPressListeners();
  void ClearKeyPressListeners();

  QWidget* Grid() const { return _grid; }
  KeyboardInputDisplay* KeyboardDisplay() const { return _keyboardInputDisplay; }
  // The visuals of the pointers down now, by pointer id.
  const std::map<std::uint32_t, QPointer<QWidget>>& PointsDisplayed() const { return _pointsDisplayed; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Point {
    std::uint32_t id;
    Platform::AppModel::PointerDeviceType device;
    QPointF globalPosition;
    bool isRightButtonPressed = false;
  };

  bool IsWatchedWindow(QObject* watched) const;
  bool IsOverRenderPanel(QPointF globalPosition) const;
  void OnRenderPanelPointer(const Platform::AppModel::PointerEvent& pointer);
  void OnPointer(const Platform::AppModel::PointerEvent& pointer, QPointF globalPosition);
  QWidget* CreatePointerVisual(const Point& point, QPointF position);
  void PlaceVisual(QWidget* visual, Platform::AppModel::PointerDeviceType device, QPointF position);
  QPointF GetPosition(const Point& point) const;
  bool IsOverScrollViewer(QPointF globalPosition) const;
  void OnPointerPressed(const Point& point);
  void OnPointerMoved(const Point& point);
  void OnPointerGone(std::uint32_t id);
  void UpdatePointsDisplay();

  QPointer<QWidget> _root;
  QPointer<QWidget> _grid;
  std::map<std::uint32_t, QPointer<QWidget>> _pointsDisplayed;
  QPointer<ModelCore::RenderPanel> _renderPanel;
  std::vector<Korvane::Subscription> _renderPanelSubscriptions;
  QPointer<KeyboardInputDisplay> _keyboardInputDisplay;
  bool _listening = false;
};

}  // namespace Korvane::UI::Controls
