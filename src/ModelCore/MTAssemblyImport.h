#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelCore/XRefLinkQuality.h"

namespace ModelCore {

// The file that stands for one external reference: the application's copy, which the component
// reads, and the user's own file it was copied from.
struct MTXRefLink {
  std::string LocalPath;
  std::string UserPath;
  // Set by the prepare: non-zero when the copy cannot be used, with a text ready to show.
  std::int32_t Error = 0;
  std::string ErrorMessage;
};

// Error codes of a link.
inline constexpr std::int32_t kXRefLinkErrorNone = 0;
inline constexpr std::int32_t kXRefLinkErrorFileNotFound = 1;
inline constexpr std::int32_t kXRefLinkErrorUnreadable = 2;

// One external reference of an assembly.
struct MTXRef {
  // The referenced file as the assembly stores it: relative or absolute, '/' or '\'.
  std::string OriginalPath;
  // The reference's position among the assembly's references.
  std::int32_t Identity = 0;
  bool WantImported = true;
  std::shared_ptr<MTXRefLink> Link;
  XRefLinkQuality LinkQuality = XRefLinkQuality::Missing;
};

// One assembly import: the application sets LocalPath (its copy) and UserPath (the user's file);
// the prepare fills OriginalPath and XRefs. The application writes its choices (WantImported,
// Link) into the references; the component writes the rest.
struct MTAssemblyImport {
  // The assembly's own path when it was authored.
  std::string OriginalPath;
  std::string LocalPath;
  std::string UserPath;
  // None for an assembly without external references; else in the file's order.
  std::optional<std::vector<std::shared_ptr<MTXRef>>> XRefs;

  // A copy that shares no reference or link with this one, so that another thread may read it.
  MTAssemblyImport Clone() const {
    MTAssemblyImport copy{OriginalPath, LocalPath, UserPath, std::nullopt};
    if (XRefs) {
      copy.XRefs.emplace();
      for (const auto& xref : *XRefs) {
        if (!xref) continue;
        auto reference = std::make_shared<MTXRef>(*xref);
        if (xref->Link) reference->Link = std::make_shared<MTXRefLink>(*xref->Link);
        copy.XRefs->push_back(std::move(reference));
      }
    }
    return copy;
  }
};

// The prepare's answer, once: the prepared record and no error text, or an error text.
using PrepareAssemblyCompletedDelegate =
    std::function<void(std::shared_ptr<MTAssemblyImport> prepared, std::string errorText)>;

}  // namespace ModelCore
