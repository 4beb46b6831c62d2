#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"

namespace Korvane::UI::Controls {
class ThemedImage;
}

// The bubbles that show a message, with at most one action each.
namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

// A feedback or an error: the text alone.
class FeedbackErrorControl : public QWidget {
  Q_OBJECT
public:
  explicit FeedbackErrorControl(QWidget* parent = nullptr);
  QString Text() const { return TextBlock->text(); }
  void SetText(const std::string& text);

  BubbleBackground* Border;
  QLabel* TextBlock;
};

// The onboarding task.
class OnboardingControl : public FeedbackErrorControl {
  Q_OBJECT
public:
  explicit OnboardingControl(QWidget* parent = nullptr);
};

// An alert: tapping it closes it.
class AlertControl : public FeedbackErrorControl {
  Q_OBJECT
public:
  explicit AlertControl(QWidget* parent = nullptr);
  void SetClosed(std::function<void()> closed) { _closed = std::move(closed); }

private:
  std::function<void()> _closed;
};

// A notice with a button (a stale drawing, a sync conflict).
class AlertWithButtonControl : public QWidget {
  Q_OBJECT
public:
  explicit AlertWithButtonControl(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  void SetButtonText(const std::string& text);
  void SetClicked(std::function<void()> clicked) { _clicked = std::move(clicked); }

  BubbleBackground* Border;
  QLabel* TextBlock;
  QPushButton* Button;

private:
  std::function<void()> _clicked;
};

// A message with a close button (isolation).
class ClosableMessageControl : public QWidget {
  Q_OBJECT
public:
  explicit ClosableMessageControl(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  void SetClosed(std::function<void()> closed) { _closed = std::move(closed); }

  BubbleBackground* Border;
  QLabel* TextBlock;
  BubbleIconButton* CloseButton;

private:
  std::function<void()> _closed;
};

// A badge in the other theme's colours with an icon; a tap anywhere acts.
class InverseThemeMessageControl : public QWidget {
  Q_OBJECT
public:
  explicit InverseThemeMessageControl(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  void SetThemedImage(std::optional<Foundation::ThemedImageConfiguration> image);
  void SetIsTapped(std::function<void()> tapped) { _tapped = std::move(tapped); }

  BubbleBackground* Border;
  UI::Controls::ThemedImage* Image;
  QLabel* TextBlock;

private:
  std::function<void()> _tapped;
};

// "Section view on", its tappable part coloured, and a close button.
class SectionViewSwitchControl : public QWidget {
  Q_OBJECT
public:
  explicit SectionViewSwitchControl(QWidget* parent = nullptr);
  void SetClosed(std::function<void()> closed) { _closed = std::move(closed); }

  // The text's runs as rich text: before and after the tappable part plain, the part in "Blue10";
  // empty when the part is empty, longer than the text or not in it.
  static QString SectionViewRuns(const QString& text, const QString& tappablePart);

  BubbleBackground* Border;
  QLabel* TextBlock;
  BubbleIconButton* CloseButton;

private:
  std::function<void()> _closed;
};

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
