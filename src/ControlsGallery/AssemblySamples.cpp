/*
 * Builds made-up import data: Reference makes one reference record, and SampleAssembly gathers six
 * of them in an assembly record and loads it into a view model. The paths are plain text for
 * display, and nothing here opens them.
 */
#include "ControlsGallery/AssemblySamples.h"


namespace Korvane::ControlsGallery {

using ModelCore::MTXRef;
using ModelCore::MTXRefLink;
using ModelCore::XRefLinkQuality;

namespace {

std::shared_ptr<MTXRef> Reference(const char* path, int identity, XRefLinkQuality quality, const char* userPath,
                                  bool want, const char* error = "") {
  auto reference = std::make_shared<MTXRef>();
  reference->OriginalPath = path;
  reference->Identity = identity;
  reference->LinkQuality = quality;
  reference->WantImported = want;
  // A null userPath leaves Link unset, so the reference has no chosen file at all. With a path, an
  // empty error gives the link's third field 0 and any other text gives it 2.
  if (userPath)
    reference->Link = std::make_shared<MTXRefLink>(MTXRefLink{"", userPath, *error ? 2 : 0, error});
  return reference;
}

}  // namespace

std::shared_ptr<ImportExport::ImportAssemblyViewModel> SampleAssembly() {
  auto vm = std::make_shared<ImportExport::ImportAssemblyViewModel>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                    nullptr, nullptr, true);
  auto record = std::make_shared<ModelCore::MTAssemblyImport>();
  record->OriginalPath = "C:\\Projects\\Gearbox\\gearbox.sldasm";
  record->UserPath = "/home/alex/Designs/Gearbox/gearbox.stp";
  // The identities 0 to 5 are distinct. Missing appears twice to cover both forms: one reference
  // without a link, and one whose link carries an error.
  record->XRefs = std::vector<std::shared_ptr<MTXRef>>{
      Reference("C:\\Projects\\Gearbox\\housing.stp", 0, XRefLinkQuality::Verified,
                "/home/alex/Designs/Gearbox/housing.stp", true),
      Reference("C:\\Projects\\Gearbox\\shaft.stp", 1, XRefLinkQuality::Verified,
                "/home/alex/Designs/Gearbox/parts/shaft.stp", true),
      Reference("C:\\Projects\\Gearbox\\cover.stp", 2, XRefLinkQuality::Mismatched,
                "/home/alex/Designs/Gearbox/old/cover-v1.stp", true),
      Reference("C:\\Projects\\Gearbox\\bearing.stp", 3, XRefLinkQuality::Missing, nullptr, true),
      Reference("C:\\Projects\\Gearbox\\seal.stp", 4, XRefLinkQuality::Missing, "/home/alex/Designs/Gearbox/seal.stp",
                true, "The part file cannot be read."),
      Reference("C:\\Projects\\Gearbox\\washer.stp", 5, XRefLinkQuality::Unreliable,
                "/home/alex/Designs/Gearbox/washer.stp", true),
  };
  // The record is complete, references included, before the view model is given it.
  vm->UpdateFromModel(record);
  vm->SetAssemblyPartFolder("/home/alex/Designs/Gearbox");
  return vm;
}

}  // namespace Korvane::ControlsGallery
