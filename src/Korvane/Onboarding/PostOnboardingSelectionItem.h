#pragma once

#include <string>

#include <QPushButton>
#include <QString>

#include "Core/Event.h"

class QLabel;

namespace Korvane::UI::Controls {
class BitmapIcon;
}

namespace Korvane::Onboarding {

// One clickable card of the get-started dialogs: a picture over a title and a description.
class PostOnboardingSelectionItem : public QPushButton {
  Q_OBJECT
public:
  static constexpr QSize kIllustrationSize{260, 146};

  explicit PostOnboardingSelectionItem(QWidget* parent = nullptr);

  // A packaged image address; empty shows no picture.
  const std::string& IllustrationSource() const { return _illustrationSource; }
  void SetIllustrationSource(const std::string& uri);
  QString Title() const;
  void SetTitle(const QString& title);
  QString Description() const;
  void SetDescription(const QString& description);

  Event<> Clicked;

  // The card's own content decides its size, not the button's text.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  UI::Controls::BitmapIcon* Illustration;
  QLabel* TitleBlock;
  QLabel* DescriptionBlock;

private:
  std::string _illustrationSource;
};

}  // namespace Korvane::Onboarding
