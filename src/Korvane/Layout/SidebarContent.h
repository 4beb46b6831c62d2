#pragma once

#include <limits>
#include <memory>

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

#include "AppLogic/Layout/ISidebarViewModel.h"

namespace Korvane::Layout {

// Base of the views a sidebar shows. Its one child element is lifted with the shared shadow.
class SidebarContent : public QWidget {
  Q_OBJECT
public:
  explicit SidebarContent(QWidget* parent = nullptr);

  virtual std::shared_ptr<ISidebarViewModel> SidebarViewModel() const = 0;

  // The element shown; the content owns it.
  QWidget* Content() const { return _content; }
  void SetContent(QWidget* content);

  // The width asked for, kept between the minimum and maximum widths; NaN for the natural width.
  double Width() const { return _width; }
  void SetWidth(double value);

  QSize sizeHint() const override;

protected:
  virtual void OnContentChanged();
  // The card a sidebar's elements stand on, with a vertical layout for them; and its title's type.
  static QWidget* MakeSurface(QVBoxLayout*& layout);
  static void StyleTitle(QLabel* title);

private:
  QPointer<QWidget> _content;
  QPointer<QWidget> _shadow;
  double _width = std::numeric_limits<double>::quiet_NaN();
};

// Builds the view of one sidebar view-model type; the caller owns the view.
class ISidebarContentViewGenerator {
public:
  virtual ~ISidebarContentViewGenerator() = default;
  virtual SidebarContent* CreateView(const std::shared_ptr<ISidebarViewModel>& viewModel) = 0;
};

}  // namespace Korvane::Layout
