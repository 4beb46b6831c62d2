#include "ModelCore/MTShapeOperations.h"

namespace ModelCore {

MTOperationOutcome ComputeOperation(const Handle(TDocStd_Document)&, const MTOperationInput&, const Message_ProgressRange&) {
  return {MTOperationStatus::Failed, {}, "ErrorMessages.Operation.failed"};
}

bool ApplyDesignChange(const Handle(TDocStd_Document)&, const MTDesignChange&) { return false; }

MTMeasurement Measure(const Handle(TDocStd_Document)&, const MTMeasureInput&) { return {}; }

TopoDS_Shape FindDesignBody(const Handle(TDocStd_Document)&, const MTBodyId&) { return {}; }

}  // namespace ModelCore
