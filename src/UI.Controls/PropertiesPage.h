#pragma once

#include <optional>
#include <string>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "Core/Event.h"
#include "Platform.UI/Page.h"

class QFrame;
class QVBoxLayout;

namespace Korvane::UI::Controls {

class BackButton;

enum class DismissalMode { None = 0, Back = 1, Done = 2 };

// The frame of a properties page: a title, the page's content, and a back button in the header
// (Back) or a done button in a footer (Done).
class PropertiesPageOutline : public QWidget {
  Q_OBJECT
public:
  explicit PropertiesPageOutline(QWidget* parent = nullptr);

  QWidget* PageContent() const { return _pageContent; }
  // The outline takes the content.
  void SetPageContent(QWidget* value);
  const std::optional<std::string>& Title() const { return _title; }
  void SetTitle(std::optional<std::string> value);
  const std::string& DoneButtonText() const { return _doneButtonText; }
  void SetDoneButtonText(std::string value);
  Controls::DismissalMode DismissalMode() const { return _dismissalMode; }
  void SetDismissalMode(Controls::DismissalMode value);
  int CornerRadius() const { return _cornerRadius; }
  void SetCornerRadius(int value);

  Event<> Dismissed;

  QPushButton* const _doneButton;
  BackButton* const _backButton;
  QFrame* const _footer;
  QLabel* const titleText;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void UpdateButtons();

  QPointer<QWidget> _pageContent;
  std::optional<std::string> _title;
  std::string _doneButtonText;
  Controls::DismissalMode _dismissalMode = Controls::DismissalMode::Done;
  int _cornerRadius = 0;
  QVBoxLayout* _contentHost;
};

// The base of the visualization sidebar's property pages: a derived page sets its content, title
// and dismissal mode on itself; the outline shows them from the page's first showing on.
class PropertiesPage : public Platform::UI::Page {
  Q_OBJECT
public:
  explicit PropertiesPage(QWidget* parent = nullptr);

  QWidget* PageContent() const { return _pageContentValue; }
  void SetPageContent(QWidget* value);
  const std::optional<std::string>& Title() const { return _titleValue; }
  void SetTitle(std::optional<std::string> value);
  Controls::DismissalMode DismissalMode() const { return _dismissalModeValue; }
  void SetDismissalMode(Controls::DismissalMode value);
  int CornerRadius() const { return _cornerRadiusValue; }
  void SetCornerRadius(int value);

  PropertiesPageOutline* const _pageOutline;
  // The outline's: a done or back press.
  Event<>& Dismissed;

protected:
  bool event(QEvent* event) override;

private:
  void Bind();

  bool _bound = false;
  QPointer<QWidget> _pageContentValue;
  std::optional<std::string> _titleValue;
  Controls::DismissalMode _dismissalModeValue = Controls::DismissalMode::Done;
  int _cornerRadiusValue = 0;
};

}  // namespace Korvane::UI::Controls
