#pragma once

#include <cstdint>
#include <functional>

#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>

namespace ModelCore {

// A design's bodies: every solid of its free shapes, placed as the assembly places it, then the
// shells and faces that belong to no solid (an STL import is one face). Worker thread only.
void ForEachDesignBody(const Handle(TDocStd_Document)& document,
                       const std::function<void(const TDF_Label& freeShape, const TopoDS_Shape& body)>& visit);

// Runs on the worker with the open design (null when none) and answers what to run on the UI
// thread with what it took from it: whoever draws the design copies what it needs here, so that
// no document is touched from two threads.
using MTDesignFeed = std::function<std::function<void()>(const Handle(TDocStd_Document)& document)>;

// What the complexity statistics report of the open design.
struct MTDesignComplexity {
  std::int64_t bodyCount = 0;
  std::int64_t faceCount = 0;
  bool operator==(const MTDesignComplexity&) const = default;
};

// A null document counts nothing.
MTDesignComplexity CountDesign(const Handle(TDocStd_Document)& document);

}  // namespace ModelCore
