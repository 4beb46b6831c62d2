#pragma once

#include <string>
#include <utility>

namespace Korvane::Foundation {

// A packaged tutorial video and the folder of its subtitle files (the folder address ends with "/").
class VideoInfo {
public:
  VideoInfo(std::string videoUri, std::string subtitleFolderUri)
      : _videoUri(std::move(videoUri)), _subtitleFolderUri(std::move(subtitleFolderUri)) {}

  const std::string& VideoUri() const { return _videoUri; }
  const std::string& SubtitleFolderUri() const { return _subtitleFolderUri; }

private:
  std::string _videoUri;
  std::string _subtitleFolderUri;
};

}  // namespace Korvane::Foundation
