#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Account/LoginUser.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "ModelCore/LanguageID.h"

namespace Korvane::App {

// The welcome page's state: the Get started caption, the log-in section while nobody is signed
// in, the content (hidden when design storage failed) and the language chooser.
class WelcomePageViewModel : public Foundation::BindableBase {
public:
  WelcomePageViewModel();
  ~WelcomePageViewModel() override;

  const std::string& GetStartedContent() const { return _getStartedContent; }
  bool IsLoginSectionVisible() const { return _isLoginSectionVisible; }
  bool IsContentVisible() const { return _isContentVisible; }
  void SetIsContentVisible(bool value) { SetProperty(_isContentVisible, value, "IsContentVisible"); }
  const std::vector<ModelCore::LanguageID>& SupportedLanguages() const { return _supportedLanguages; }
  ModelCore::LanguageID SelectedLanguage() const;

  void UpdateProperties(std::shared_ptr<const Account::LoginUser> user);
  void Dispose();
  static void TrackTelemetryLanguageChangeEvent(const std::string& from, const std::string& to);

private:
  std::string _getStartedContent;
  bool _isLoginSectionVisible = true;
  bool _isContentVisible = true;
  std::vector<ModelCore::LanguageID> _supportedLanguages;
  Subscription _loginUserChanged;
};

}  // namespace Korvane::App
