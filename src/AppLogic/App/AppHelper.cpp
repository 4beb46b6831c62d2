/*
 * Takes the commit hash from the native component and passes it through ShortCommitHash.
 */
#include "AppLogic/App/AppHelper.h"

#include "ModelCore/KorvaAppInterface.h"

namespace Korvane::App {

std::string AppHelper::GetAppCommitHash() { return ShortCommitHash(ModelCore::KorvaAppInterface::GetGitCommitHash()); }

}  // namespace Korvane::App
