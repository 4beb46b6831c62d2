#pragma once

#include "ModelCore/IMTDrawingsEditor.h"

namespace ModelCore {

// The stand-in has no drawings: no drawing is ever open.
class MTDrawingsEditor : public IMTDrawingsEditor {
public:
  // Without an open drawing the picture has nowhere to go.
  void AddImage(std::vector<std::uint8_t>, std::int32_t, std::int32_t) override {}
  void GetDrawingID(DrawingIDDelegate answer) override;
};

}  // namespace ModelCore
