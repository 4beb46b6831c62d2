#pragma once

#include "ModelCore/IMTDrawingsEditor.h"

namespace ModelCore {

// The stand-in has no drawings: no drawing is ever open.
class MTDrawingsEditor : public IMTDrawingsEditor {
public:
  void GetDrawingID(DrawingIDDelegate answer) override;
};

}  // namespace ModelCore
