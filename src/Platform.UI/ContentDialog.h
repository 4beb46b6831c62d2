#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "AppLogic/App/IContentDialog.h"
#include "Core/Event.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Korvane::Platform::UI {

struct ContentDialogClosingEventArgs {
  App::ContentDialogResult Result = App::ContentDialogResult::None;
  bool Cancel = false;
};

struct ContentDialogButtonClickEventArgs {
  bool Cancel = false;  // keeps the dialog open
};

// A modal dialog shown inside the application window over a dimmed backdrop: a title, a content
// and up to three buttons (primary, secondary, close). Escape closes it with None. Only one may be
// open in a window at a time. Made with MakeDialog, so that it is deleted once the event loop has
// left its handlers.
class ContentDialog : public QWidget, public App::IContentDialog, public std::enable_shared_from_this<ContentDialog> {
  Q_OBJECT
public:
  explicit ContentDialog(QWidget* parent = nullptr);
  ~ContentDialog() override;

  void SetTitle(const QString& title);
  QString Title() const;
  // The dialog takes ownership of the content.
  void SetContent(QWidget* content);
  QWidget* Content() const { return _content; }
  void SetPrimaryButtonText(const QString& text);
  void SetSecondaryButtonText(const QString& text);
  void SetCloseButtonText(const QString& text);
  void SetIsPrimaryButtonEnabled(bool enabled);
  void SetIsSecondaryButtonEnabled(bool enabled);
  void SetDefaultButton(App::ContentDialogResult button);
  // The window to show in; the current window when unset.
  void SetHostWindow(QWidget* window) { _hostWindow = window; }

  // IContentDialog
  Task<App::ContentDialogResult> ShowAsync() override;
  void Hide() override;
  // Closes as a button answering `result` would, unless a Closing handler cancels.
  void Close(App::ContentDialogResult result);
  std::string QualifiedName() const override;
  std::string SimpleName() const override;

  bool IsOpen() const { return _completion.has_value(); }
  // The dialog open in a window, if any.
  static ContentDialog* OpenDialogIn(QWidget* window);

  QPushButton* PrimaryButton() const { return _primaryButton; }
  QPushButton* SecondaryButton() const { return _secondaryButton; }
  QPushButton* CloseButton() const { return _closeButton; }

  // Raised each time the dialog is on screen, after it took its place.
  Korvane::Event<> Opened;
  Korvane::Event<ContentDialogClosingEventArgs&> Closing;
  Korvane::Event<ContentDialogButtonClickEventArgs&> PrimaryButtonClick;
  Korvane::Event<ContentDialogButtonClickEventArgs&> SecondaryButtonClick;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  friend class ContentDialogHost;
  void OnButton(App::ContentDialogResult result);
  // Closes unless a Closing handler cancels; answers whether it closed.
  bool TryClose(App::ContentDialogResult result, bool cancellable);
  void UpdateButtons();

  QLabel* _title;
  QVBoxLayout* _contentArea;
  QPointer<QWidget> _content;
  QPushButton* _primaryButton;
  QPushButton* _secondaryButton;
  QPushButton* _closeButton;
  QPointer<QWidget> _hostWindow;
  QPointer<QWidget> _host;
  std::optional<TaskCompletionSource<App::ContentDialogResult>> _completion;
  App::ContentDialogResult _defaultButton = App::ContentDialogResult::None;
};

// Makes a dialog owned by shared pointers that hands its deletion to the event loop.
template <typename T, typename... A>
std::shared_ptr<T> MakeDialog(A&&... args) {
  return std::shared_ptr<T>(new T(std::forward<A>(args)...), [](T* dialog) { dialog->deleteLater(); });
}

}  // namespace Korvane::Platform::UI
