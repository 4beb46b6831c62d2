#pragma once

#include "ModelCore/MultiOptionSketchPenType.h"
#include "ModelCore/SketchPen.h"

namespace ModelCore {

// The last pen chosen in each sketch tool that offers several.
class IMTSketchPenHandler {
public:
  virtual ~IMTSketchPenHandler() = default;
  virtual SketchPen GetRecentMultiOptionPen(MultiOptionSketchPenType type) const = 0;
  virtual void SetRecentMultiOptionPen(MultiOptionSketchPenType type, SketchPen pen) = 0;
};

}  // namespace ModelCore
