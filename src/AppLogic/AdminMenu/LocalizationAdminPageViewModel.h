#pragma once

#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "ModelCore/LocalizationAdminOption.h"

namespace Korvane::AdminMenu {

// How the component's texts show from the next start: normal, the longest of all languages, or keys.
class LocalizationAdminPageViewModel : public Foundation::BindableBase {
public:
  const std::vector<ModelCore::LocalizationAdminOption>& LocalizationAdminOptionValues() const { return _values; }
  ModelCore::LocalizationAdminOption SelectedLocalizationAdminOption() const;
  void SetSelectedLocalizationAdminOption(ModelCore::LocalizationAdminOption value);

private:
  std::vector<ModelCore::LocalizationAdminOption> _values{ModelCore::LocalizationAdminOption::None,
                                                          ModelCore::LocalizationAdminOption::ShouldUseLongestString,
                                                          ModelCore::LocalizationAdminOption::ShouldUseRawStringKey};
};

}  // namespace Korvane::AdminMenu
