#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QMediaPlayer>
#include <QPointer>

#include "AppLogic/App/IContentDialog.h"
#include "AppLogic/App/WelcomePageViewModel.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/ViewLifetime.h"
#include "Platform.UI/Page.h"

class QComboBox;
class QGridLayout;
class QLabel;

class QPushButton;

class QWidget;

namespace Korvane::UI::Controls {
class TitleBarControl;
}

namespace Korvane {

// The first page of a new or signed-out user: a looping background video, the title, Get started,
// the log-in section and the language chooser. It also reports that design storage failed.
class WelcomePage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kVideoPath = "ms-appx:///Assets/Videos/Korvane_welcome.mp4";
  static constexpr const char* kMediaFeaturePackArticleUrl = "https://help.korvane.example/media-playback-support";

  // Navigation parameter: design storage could not be initialised (for want of disk space).
  struct StorageInitError {
    bool isDiskFull = false;
  };

  explicit WelcomePage(QWidget* parent = nullptr);
  ~WelcomePage() override;

  std::shared_ptr<App::WelcomePageViewModel> ViewModel() const { return _viewModel; }

#if KORVANE_INTERNAL_BUILD
  // How a restart with arguments is carried out (tests). Answers whether it started.
  static void SetRestartHandlerForTesting(std::function<bool(const std::string& arguments)> handler);
  // Whether the media backend can play (tests).
  static void SetMediaSupportProbeForTesting(std::function<bool()> probe);
#endif

  QWidget* mainGrid;
  UI::Controls::TitleBarControl* titleBarControl;
  QComboBox* LanguageComboBox;
  QLabel* TitleText;
  QPushButton* GetStartedButton;
  QWidget* LoginSection;
  QLabel* LoginPromptText;
  QPushButton* LoginButton;
  QWidget* ContentPanel;

  QMediaPlayer* MediaPlayer() const { return _mediaPlayer; }
  QWidget* MediaPlayerElement() const { return _mediaPlayerElement; }

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void OnLoaded();
  void OnGetStartedClicked();
  FireAndForget OnLoginClicked();
  void OnLanguageComboBoxSelectionChanged(int index);
  void ChangeLanguageSetting(ModelCore::LanguageID chosen);
  FireAndForget ShowStorageInitError(bool isDiskFull);
  FireAndForget ShowMediaMissingDialog();
  FireAndForget ShowRelaunchDialog(std::shared_ptr<App::IContentDialog> dialog);

  std::shared_ptr<App::WelcomePageViewModel> _viewModel;
  QGridLayout* _gridLayout;
  QPointer<QWidget> _mediaPlayerElement;
  QPointer<QMediaPlayer> _mediaPlayer;
  bool _loaded = false;
  Platform::UI::ViewLifetime _lifetime;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane
