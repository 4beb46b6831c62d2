#pragma once

#include <string>
#include <string_view>

namespace Korvane::Dialogs {

// Addresses of help-centre articles: one host for all of them, from "KORVANE_HELP_CENTER_HOST"
// when set, else "helpCenterHost" of the packaged "config/help-center.json".
class HelpCenter {
public:
  static constexpr const char* kIncompatibleDesignArticle = "/hc/en-us/articles/7859723710108";
  static constexpr const char* kSyncInfoArticle = "/hc/en-us/articles/7873833167132";
  static constexpr const char* kImportUnitsArticle = "/hc/en-us/articles/7874501863708";
  static constexpr const char* kImportAssemblyArticle = "/hc/en-us/articles/7874501326108";
  static constexpr const char* kPenAndTouchArticle = "/hc/en-us/articles/7874502690588";
  static constexpr const char* kHotkeysListArticle = "/hc/en-us/articles/7873906073884";

  static std::string Host();
  // The community forum's start page: "KORVANE_FORUM_HOST", else "forumHost" of the same file.
  static std::string ForumHost();
  // Host + path.
  static std::string ArticleUri(std::string_view path);
};

}  // namespace Korvane::Dialogs
