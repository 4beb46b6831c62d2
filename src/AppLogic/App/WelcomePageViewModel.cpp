/*
 * Holds what the welcome page shows and keeps it in step with the signed-in user. The constructor
 * subscribes to login changes, fills the language list and then runs UpdateProperties once for the
 * present user; later changes arrive through the same method.
 */
#include "AppLogic/App/WelcomePageViewModel.h"

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTLocalizationOption.h"

namespace Korvane::App {

using ModelCore::LanguageID;

WelcomePageViewModel::WelcomePageViewModel() {
  auto account = Account::AccountManager::Instance();
  // The handler captures a raw this, so the subscription must end before the object does; the
  // destructor sees to that through Dispose.
  if (account)
    _loginUserChanged = account->LoginUserChanged.Subscribe(
        [this](std::shared_ptr<const Account::LoginUser> user) { UpdateProperties(std::move(user)); });
  _supportedLanguages = {LanguageID::English, LanguageID::SimplifiedChinese, LanguageID::TraditionalChinese,
                         LanguageID::German,  LanguageID::Spanish,           LanguageID::French,
                         LanguageID::Japanese, LanguageID::Italian,          LanguageID::Korean,
                         LanguageID::Portuguese, LanguageID::Russian};
  // Without an account manager the user is null, which shows the log-in section.
  UpdateProperties(account ? account->CurrentUser() : nullptr);
}

WelcomePageViewModel::~WelcomePageViewModel() { Dispose(); }

LanguageID WelcomePageViewModel::SelectedLanguage() const {
  return ModelCore::MTLocalizationOption::FromLanguageTag(Foundation::ApplicationLanguages::PrimaryLanguageOverride());
}

void WelcomePageViewModel::UpdateProperties(std::shared_ptr<const Account::LoginUser> user) {
  SetProperty(_isLoginSectionVisible, user == nullptr, "IsLoginSectionVisible");
  SetProperty(_getStartedContent, ModelCore::Localization::LocalizedString("Welcome.getStarted"), "GetStartedContent");
}

// Stops login updates early; the destructor calls it again.
void WelcomePageViewModel::Dispose() { _loginUserChanged.Reset(); }

void WelcomePageViewModel::TrackTelemetryLanguageChangeEvent(const std::string& from, const std::string& to) {
  Analytics::AnalyticsHelper::TrackEvent(Analytics::AppChangeLanguage(from, to));
}

}  // namespace Korvane::App
