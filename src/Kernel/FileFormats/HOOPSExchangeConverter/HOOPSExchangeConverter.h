#pragma once

#include <memory>
#include <string>

#include "A3D/A3DSDK.h"
#include "BaseLib/FileSystem.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/ConversionRequest.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/ExportOptions.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/KernelErrorCode.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/KorvaA3DWrapper.h"

namespace HOOPS::Converter {

struct ModelFilePtrDeleter {
  void operator()(A3DAsmModelFile* model) const;
};
using ModelFilePtr = std::unique_ptr<A3DAsmModelFile, ModelFilePtrDeleter>;

// Loads the toolkit library from the program's own folder and starts it.
bool Initialize();

Korva::KernelErrorCode LoadModelFile(ModelFilePtr& model, const Korva::ConversionRequest& request);

// Import only: marks the parts of a collapsible assembly.
void MarkCollapsedOccurrences(const ModelFileWrapper& model);
// Import only: puts each named occurrence's and representation item's name on it as an attribute.
void SetPartNameAttributes(const ProductOccurrenceWrapper& occurrence, bool reachedAsPrototype);
// Export only: an occurrence without a name takes its prototype's.
void PropagatePrototypeNames(ProductOccurrenceWrapper occurrence);

Korva::KernelErrorCode ExportModelFile(const A3DAsmModelFile* model, const Korva::FS::FilePath& output,
                                       const Korva::ExportOptions& options);

namespace detail {
// Private to the module; declared here for its tests.
Korva::KernelErrorCode LoadStatusToKernelError(A3DStatus status);
Korva::KernelErrorCode WriteStatusToKernelError(A3DStatus status);
void SetBridgedAttribute(const RootBaseWrapper& entity, const std::string& key, const std::string& value);
}  // namespace detail

}  // namespace HOOPS::Converter
