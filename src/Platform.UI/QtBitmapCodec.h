#pragma once

#include "Platform/AppModel/BitmapCodec.h"

namespace Korvane::Platform::UI {

// Pictures through Qt's image readers and writers (the format plugins decide what is read).
class QtBitmapCodec : public AppModel::IBitmapCodec {
public:
  std::optional<AppModel::BitmapFrame> ReadFrame(const std::vector<std::uint8_t>& encoded) override;
  std::optional<AppModel::SoftwareBitmap> Decode(const std::vector<std::uint8_t>& encoded,
                                                 const std::optional<AppModel::BitmapTransform>& transform,
                                                 bool colorManageToSrgb) override;
  std::optional<std::vector<std::uint8_t>> EncodePng(const AppModel::SoftwareBitmap& bitmap) override;
};

}  // namespace Korvane::Platform::UI
