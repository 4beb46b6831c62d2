#pragma once

#include "BaseLib/FileSystem.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/ExportOptions.h"

namespace Korva {

// One run's parsed command line.
struct ConversionRequest {
  FS::FilePath input;
  FS::FilePath output;
  ExportOptions options;
};

}  // namespace Korva
