#pragma once

#include <vector>

#include <QPointF>
#include <QPointer>
#include <QVector2D>
#include <QWidget>

#include "AppLogic/Overlay/DockingPosition.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"
#include "Korvane/Layout/NonModalContent.h"
#include "Korvane/Layout/SidebarAnimationData.h"
#include "Platform/AppModel/InputEvents.h"

namespace Korvane::Layout {

// The container of one floating panel on the layer's canvas. Its place is its canvas position
// plus its translation, which sidebar slides animate ("translateX").
class NonModalContainer : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double translateX READ TranslateX WRITE SetTranslateX)
public:
  NonModalContainer(NonModalContent* child, QWidget* canvas);

  NonModalContent* Child() const { return _child; }
  double CanvasLeft() const { return _canvasLeft; }
  double CanvasTop() const { return _canvasTop; }
  void SetCanvasLeft(double value);
  void SetCanvasTop(double value);
  int ZIndex() const { return _zIndex; }
  void SetZIndex(int value) { _zIndex = value; }
  // Made when the container loads.
  bool HasTranslateTransform() const { return _hasTranslateTransform; }
  void SetTranslateTransform() {
    _hasTranslateTransform = true;
    SetTranslateX(0);
  }
  double TranslateX() const { return _translateX; }
  void SetTranslateX(double value);
  bool IsLoaded() const { return _isLoaded; }

  // First shown on a shown layer.
  Korvane::Event<> Loaded;
  Korvane::Event<> Moved;

protected:
  bool event(QEvent* event) override;

private:
  void Reposition();

  QPointer<NonModalContent> _child;
  double _canvasLeft = 0;
  double _canvasTop = 0;
  double _translateX = 0;
  int _zIndex = 0;
  bool _hasTranslateTransform = false;
  bool _isLoaded = false;
};

// The layer of floating panels over the viewport: places each content by its alignment and
// initial offset, keeps it inside, lets the user drag draggable ones, keeps them in place as the
// layer resizes and slides them along with the sidebars. Where no panel is, input passes through.
class NonModalPanel : public QWidget {
  Q_OBJECT
public:
  enum class HorizontalNonModalAlignment { Left = 0, Center = 1, Right = 2 };
  enum class VerticalNonModalAlignment { Top = 0, Center = 1, Bottom = 2 };
  using NonModalCollection = UI::Controls::ObservableVector<NonModalContent*>;

  explicit NonModalPanel(QWidget* parent = nullptr);
  ~NonModalPanel() override;

  // The shown contents in the order they were added. The layer owns what it holds: a content
  // removed from here is deleted.
  NonModalCollection& NonModals() { return _nonModals; }

  static void SetHorizontalNonModalAlignment(QWidget* element, HorizontalNonModalAlignment value);
  static HorizontalNonModalAlignment GetHorizontalNonModalAlignment(const QWidget* element);
  static void SetVerticalNonModalAlignment(QWidget* element, VerticalNonModalAlignment value);
  static VerticalNonModalAlignment GetVerticalNonModalAlignment(const QWidget* element);
  static void SetInitialOffset(QWidget* element, QPointF value);
  static QPointF GetInitialOffset(const QWidget* element);

  // Adds a slide for every loaded panel to the sidebar's group, so they move with it.
  void SetupSidebarAnimation(const SidebarAnimationData& animationData, Overlay::DockingPosition sidebarPosition);

  // Where a content's container goes when the free room changes from previousSize to newSize:
  // the same fraction of the free room, measured from the far edge when fromRight.
  static QVector2D CalculateNewOffset(const NonModalContent* nonModalContent, QVector2D previousSize, QVector2D newSize,
                                      bool fromRight);

  // The containers on the canvas, in drawing order (last on top).
  std::vector<NonModalContainer*> Containers() const;
  static NonModalContainer* ContainerOf(const NonModalContent* content);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Entry {
    QPointer<NonModalContainer> container;
    Subscription loaded;
    Subscription moved;
    Subscription inputRectChanged;
  };

  void OnNonModalsCollectionChanged(const UI::Controls::VectorChangedEventArgs& args);
  void AddNonModal(NonModalContent* content, std::size_t at);
  void RemoveContainer(std::size_t at);
  void OnContainerLoaded(NonModalContainer* container);
  void SetInitialPosition(NonModalContainer* container);
  QPointF GetOffsetForAlignments(const NonModalContent* content) const;
  void CorrectOutOfBoundsPosition(const NonModalContent* content, double& left, double& top) const;
  void OnGridSizeChanged(QSizeF previousSize, QSizeF newSize);
  void OnNonModalContentSizeChanged(NonModalContent* content);
  void OnNonModalContentPointer(NonModalContent* content, const Platform::AppModel::PointerEvent& pointer);
  void UpdateDraggedPosition(QPointF pos);
  QPointF PositionInPanel(const Platform::AppModel::PointerEvent& pointer) const;
  void RestackContainers();
  void UpdateInputRegion();

  QWidget* _rootCanvas;
  QPointF _dragMouseStartPosition;
  QPointer<NonModalContainer> _draggedNonModal;
  QPointF _draggedNonModalStartOffset;
  int _lastTopZIndex = 1;
  NonModalCollection _nonModals;
  // Mirrors _nonModals: the collection reports changes by index, after they happened.
  std::vector<Entry> _entries;
  Subscription _collectionChanged;
};

}  // namespace Korvane::Layout
