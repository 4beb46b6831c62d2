#include "Korvane/WelcomePage.h"

#include <QAudioOutput>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

#include <filesystem>
#include <mutex>

#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "AppLogic/Onboarding/OnboardingData.h"
#include "Core/Assert.h"
#include "Korvane/Shell/App.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTLocalizationOption.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/PackagedAssets.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/TitleBarControl.h"

namespace Korvane {

using ModelCore::Localization;
using ModelCore::MTLocalizationOption;
using Platform::UI::Tr;

namespace {

// The video painted as the page's background, filling it and cropped to keep its proportions. A
// painted widget, not a native video surface, so the page's content stays on top of it.
class VideoBackground : public QWidget {
public:
  explicit VideoBackground(QWidget* parent) : QWidget(parent), _sink(new QVideoSink(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
      _picture = frame.toImage();
      update();
    });
  }
  QVideoSink* Sink() const { return _sink; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (_picture.isNull()) {
      painter.fillRect(rect(), palette().window());
      return;
    }
    QSize scaled = _picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _picture);
  }

private:
  QVideoSink* _sink;
  QImage _picture;
};

std::mutex g_hooksMutex;
std::function<bool()> g_mediaSupport;

bool HasMediaSupport() {
  {
    std::lock_guard lock(g_hooksMutex);
    if (g_mediaSupport) return g_mediaSupport();
  }
  QMediaPlayer probe;
  return probe.isAvailable();
}

}  // namespace

#if KORVANE_INTERNAL_BUILD
void WelcomePage::SetRestartHandlerForTesting(std::function<bool(const std::string&)> handler) {
  Shell::App::SetRestartHandlerForTesting(std::move(handler));
}

void WelcomePage::SetMediaSupportProbeForTesting(std::function<bool()> probe) {
  std::lock_guard lock(g_hooksMutex);
  g_mediaSupport = std::move(probe);
}
#endif

WelcomePage::WelcomePage(QWidget* parent) : Page(parent), _viewModel(std::make_shared<App::WelcomePageViewModel>()) {
  setObjectName("WelcomePage");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  mainGrid = new QWidget(this);
  mainGrid->setObjectName("mainGrid");
  outer->addWidget(mainGrid);
  _gridLayout = new QGridLayout(mainGrid);
  _gridLayout->setContentsMargins(0, 0, 0, 0);
  _gridLayout->setSpacing(0);

  titleBarControl = new UI::Controls::TitleBarControl(mainGrid);
  titleBarControl->setObjectName("titleBarControl");
  _gridLayout->addWidget(titleBarControl, 0, 0);

  ContentPanel = new QWidget(mainGrid);
  ContentPanel->setObjectName("ContentPanel");
  auto* content = new QVBoxLayout(ContentPanel);
  content->setContentsMargins(48, 24, 48, 48);
  content->setSpacing(16);
  content->addStretch(1);
  TitleText = new QLabel(Tr("Welcome.title"), ContentPanel);
  TitleText->setObjectName("TitleText");
  TitleText->setProperty("textRole", "title");
  TitleText->setWordWrap(true);
  TitleText->setAlignment(Qt::AlignCenter);
  content->addWidget(TitleText);

  GetStartedButton = new QPushButton(ContentPanel);
  GetStartedButton->setObjectName("WelcomePage_GetStartedButton");
  GetStartedButton->setProperty("accent", true);
  GetStartedButton->setMinimumWidth(220);
  content->addWidget(GetStartedButton, 0, Qt::AlignHCenter);

  LoginSection = new QWidget(ContentPanel);
  LoginSection->setObjectName("LoginSection");
  auto* login = new QHBoxLayout(LoginSection);
  login->setContentsMargins(0, 0, 0, 0);
  LoginPromptText = new QLabel(Tr("Welcome.Login.alreadyHaveAnAccount"), LoginSection);
  LoginPromptText->setObjectName("LoginPromptText");
  LoginButton = new QPushButton(Tr("Account.Login.login"), LoginSection);
  LoginButton->setObjectName("LoginButton");
  login->addStretch(1);
  login->addWidget(LoginPromptText);
  login->addWidget(LoginButton);
  login->addStretch(1);
  content->addWidget(LoginSection);
  content->addStretch(1);

  LanguageComboBox = new QComboBox(ContentPanel);
  LanguageComboBox->setObjectName("LanguageComboBox");
  for (auto language : _viewModel->SupportedLanguages())
    LanguageComboBox->addItem(QString::fromStdString(MTLocalizationOption::ToLanguageDisplayName(language)),
                              static_cast<int>(language));
  const auto& languages = _viewModel->SupportedLanguages();
  auto selected = std::find(languages.begin(), languages.end(), _viewModel->SelectedLanguage());
  LanguageComboBox->setCurrentIndex(selected == languages.end() ? 0 : static_cast<int>(selected - languages.begin()));
  content->addWidget(LanguageComboBox, 0, Qt::AlignRight);
  _gridLayout->addWidget(ContentPanel, 1, 0);
  _gridLayout->setRowStretch(1, 1);

  _bindings.Bind(_viewModel, "IsContentVisible", [this] { Platform::UI::ShowIf(ContentPanel, _viewModel->IsContentVisible()); });
  _bindings.Bind(_viewModel, "GetStartedContent",
                 [this] { GetStartedButton->setText(QString::fromStdString(_viewModel->GetStartedContent())); });
  _bindings.Bind(_viewModel, "IsLoginSectionVisible",
                 [this] { Platform::UI::ShowIf(LoginSection, _viewModel->IsLoginSectionVisible()); });

  connect(GetStartedButton, &QPushButton::clicked, this, [this] { OnGetStartedClicked(); });
  connect(LoginButton, &QPushButton::clicked, this, [this] { OnLoginClicked(); });
  connect(LanguageComboBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { OnLanguageComboBoxSelectionChanged(index); });
}

WelcomePage::~WelcomePage() {
  // Unloading: the video's resources go first, then the view model lets go of the account.
  if (_mediaPlayer) {
    // Stopping changes the player's status: the caption colours belong to the next page by now.
    QObject::disconnect(_mediaPlayer, nullptr, this, nullptr);
    _mediaPlayer->stop();
    delete _mediaPlayer;
  }
  _bindings.Reset();
  _viewModel->Dispose();
}

void WelcomePage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  if (const auto* error = std::any_cast<StorageInitError>(&args.Parameter)) ShowStorageInitError(error->isDiskFull);
}

FireAndForget WelcomePage::ShowStorageInitError(bool isDiskFull) {
  _viewModel->SetIsContentVisible(false);
  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(
      Tr(isDiskFull ? "WorkspaceStorage.DiskFullAlert.title" : "WorkspaceStorage.InitAlert.title"),
      Tr(isDiskFull ? "WorkspaceStorage.DiskFullAlert.message"
                                               : "WorkspaceStorage.InitAlert.message"));
  dialog->AddAction(Tr("General.ok"), nullptr, false);
  Task<bool> shown = App::DialogManager::TryShowAsync(dialog, App::DialogMode::Replace);
  co_await shown;
}

void WelcomePage::paintEvent(QPaintEvent* event) {
  Page::paintEvent(event);
  // The video (and the media backend it loads) waits until the page is first on screen: a new
  // user sees the page that much sooner, and the video is only decoration.
  if (!_loaded) {
    _loaded = true;
    _lifetime.Post([this] { OnLoaded(); });
  }
}

void WelcomePage::OnLoaded() {
  if (!HasMediaSupport()) {
    ShowMediaMissingDialog();
    return;
  }
  auto* element = new VideoBackground(mainGrid);
  _mediaPlayerElement = element;
  _mediaPlayerElement->setObjectName("MediaPlayerElement");
  _mediaPlayer = new QMediaPlayer();
  _mediaPlayer->setVideoSink(element->Sink());
  _mediaPlayer->setLoops(QMediaPlayer::Infinite);
  // The video is decoration: a missing or unreadable file leaves the page as it is. The element
  // shows only while the player has a video stream to play, so a file that never yields one (a
  // decoder may even call such a file loaded) never covers the page.
  auto showWhilePlayable = [this] {
    if (!_mediaPlayerElement || !_mediaPlayer) return;
    const auto status = _mediaPlayer->mediaStatus();
    const bool playable = _mediaPlayer->error() == QMediaPlayer::NoError && _mediaPlayer->hasVideo() &&
                          status != QMediaPlayer::InvalidMedia && status != QMediaPlayer::NoMedia;
    _mediaPlayerElement->setVisible(playable);
    // The video is dark: over it the texts take the dark theme's light foreground (a style
    // sheet, since the application's style sheet overrides palettes).
    const QString overVideo =
        playable ? QString("QLabel, QPushButton[accent=\"false\"], QPushButton:!flat { color: %1; }")
                       .arg(Platform::UI::ApplicationStyle::Foreground(App::ApplicationTheme::Dark).name())
                 : QString();
    ContentPanel->setStyleSheet(overVideo);
    // Only while shown: once the page is left, the caption colours are the next page's.
    if (auto* app = Shell::App::Current(); app && app->ThemeManager() && isVisible())
      app->ThemeManager()->SetTitleBarButtonColors(playable ? App::ElementTheme::Dark : App::ElementTheme::Default);
  };
  connect(_mediaPlayer, &QMediaPlayer::errorOccurred, this, showWhilePlayable);
  connect(_mediaPlayer, &QMediaPlayer::mediaStatusChanged, this, showWhilePlayable);
  connect(_mediaPlayer, &QMediaPlayer::hasVideoChanged, this, showWhilePlayable);
  // Qt 6.4's FFmpeg backend stops at the end whatever the loop count: start it over.
  connect(_mediaPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status != QMediaPlayer::EndOfMedia || !_mediaPlayer || !_mediaPlayer->hasVideo()) return;
    _mediaPlayer->setPosition(0);
    _mediaPlayer->play();
  });
  _gridLayout->addWidget(_mediaPlayerElement, 0, 0, 2, 1);
  _mediaPlayerElement->lower();
  _mediaPlayerElement->hide();
  auto path = Platform::UI::PackagedAssets::Resolve(kVideoPath);
  std::error_code error;
  if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
    _mediaPlayer->setSource(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    _mediaPlayer->play();
  }
  if (auto* app = Shell::App::Current(); app && app->ThemeManager())
    app->ThemeManager()->SetTitleBarButtonColors(App::ElementTheme::Default);
}

FireAndForget WelcomePage::ShowMediaMissingDialog() {
  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(
      Tr("MediaFeaturePackMissingDialog.Title.Win"),
      Tr("MediaFeaturePackMissingDialog.Content.Win"));
  dialog->AddAction(Tr("MediaFeaturePackMissingDialog.Button.LearnMore.Win"),
                    [] { App::BrowserHandler::OpenURL(std::string(kMediaFeaturePackArticleUrl)); }, true);
  dialog->AddAction(Tr("MediaFeaturePackMissingDialog.Button.Close.Win"), nullptr, false);
  // The page stays usable after the dialog: the video is only decoration.
  Task<App::ContentDialogResult> shown = App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  co_await shown;
}

void WelcomePage::OnGetStartedClicked() {
  auto* frame = GetFrame();
  KORVANE_ASSERT(frame, return);  // a page is only ever shown in a frame
  std::optional<Onboarding::OnboardingFlowStep> step;
  if (auto onboarding = App::StartupServices::Current().OnboardingFlow)
    step = onboarding->NextStep(Onboarding::OnboardingFlowStepSource::Welcome);
  if (step == Onboarding::OnboardingFlowStep::Tutorial)
    frame->Navigate(App::kEditorPage, Onboarding::OnboardingData{});
  else
    App::NavigationHelper::NavigateToDashboardTab(*frame, Dashboard::DashboardTab::Designs);
}

FireAndForget WelcomePage::OnLoginClicked() {
  auto login = App::StartupServices::Current().LoginDialog;
  if (!login) co_return;  // the sign-in dialog comes with the sign-in support
  try {
    Task<void> shown = login->ShowLoginDialogIfNeeded(Account::AuthSource::Login, Account::AuthState::NormalLogout, true);
    co_await shown;
  } catch (...) {
    // Nobody awaits a click: what the sign-in throws is reported, never left to end the process.
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

void WelcomePage::OnLanguageComboBoxSelectionChanged(int index) {
  if (index < 0) return;
  auto chosen = static_cast<ModelCore::LanguageID>(LanguageComboBox->itemData(index).toInt());
  auto current = MTLocalizationOption::FromLanguageTag(Foundation::ApplicationLanguages::PrimaryLanguageOverride());
  if (chosen == current) return;

  auto dialog = Platform::UI::MakeDialog<UI::Controls::RelaunchDialog>();
  dialog->AddAction(Tr("LanguageChange.RelaunchDialog.confirm"),
                    [this, chosen] {
                      ChangeLanguageSetting(chosen);
                      // Without a restart the new language applies at the next start anyway.
                      Shell::App::RestartApplication("-fastInit");
                    },
                    true);
  dialog->AddAction(Tr("LanguageChange.RelaunchDialog.later.Win"),
                    [this, chosen] { ChangeLanguageSetting(chosen); }, false);
  ShowRelaunchDialog(std::move(dialog));
}

FireAndForget WelcomePage::ShowRelaunchDialog(std::shared_ptr<App::IContentDialog> dialog) {
  Task<App::ContentDialogResult> shown = App::DialogManager::ShowAsync(std::move(dialog), App::DialogMode::Replace);
  co_await shown;
}

void WelcomePage::ChangeLanguageSetting(ModelCore::LanguageID chosen) {
  const std::string from = Foundation::ApplicationLanguages::PrimaryLanguageOverride();
  const std::string to = MTLocalizationOption::ToLanguageTag(chosen);
  App::WelcomePageViewModel::TrackTelemetryLanguageChangeEvent(from, to);
  Foundation::ApplicationLanguages::SetPrimaryLanguageOverride(to);
}

}  // namespace Korvane
