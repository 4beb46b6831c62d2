#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "AppLogic/App/BindableBase.h"

namespace Korvane::Dashboard {

// The common model of the dashboard's design and folder cards.
class DashboardItemViewModel : public App::BindableBase {
public:
  enum class BannerState : std::int32_t {
    Hidden = 0,
    Error = 1,
    Info = 2,
    InfoRotating = 3,
  };

  struct BannerConfiguration {
    BannerState State = BannerState::Hidden;
    std::optional<std::string> IconKey;
    std::optional<std::string> Text;
    friend bool operator==(const BannerConfiguration&, const BannerConfiguration&) = default;
  };

  // Card images for the light and the dark theme, as URIs.
  struct ThumbnailConfiguration {
    std::optional<std::string> Light;
    std::optional<std::string> Dark;
    friend bool operator==(const ThumbnailConfiguration&, const ThumbnailConfiguration&) = default;
  };

  static constexpr const char* kDragItemsKey = "dashboard.dragItems";

  virtual bool IsFolder() const = 0;
  virtual std::string Title() const = 0;
  virtual BannerConfiguration Banner() const = 0;
  virtual ThumbnailConfiguration Thumbnails() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual double ProgressBarValue() const = 0;
  virtual bool IsProgressBarVisible() const = 0;
};

}  // namespace Korvane::Dashboard
