#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

namespace ModelCore {

// How many placed shapes a walk over a design meets before it stops, and how deeply shapes or
// labels may nest. A design stores each shared level once, so a few kilobytes can place 2^40
// instances; a walk over every instance would never end.
inline constexpr std::int64_t kMaxDesignInstances = std::int64_t{1} << 22;
inline constexpr int kMaxDesignDepth = 1000;

// A design's bodies: every solid of its free shapes, placed as the assembly places it, then the
// shells and faces that belong to no solid (an STL import is one face). Worker thread only. False
// when the walk stopped at kMaxDesignInstances shapes met or kMaxDesignDepth levels; the bodies
// visited until then were visited.
bool ForEachDesignBody(const Handle(TDocStd_Document)& document,
                       const std::function<void(const TDF_Label& freeShape, const TopoDS_Shape& body)>& visit);
// The same walk, passing over each free shape that `skip` answers true for (given its label and
// shape): whoever knows a free shape's bodies already need not walk it again.
bool ForEachDesignBody(const Handle(TDocStd_Document)& document,
                       const std::function<void(const TDF_Label& freeShape, const TopoDS_Shape& body)>& visit,
                       const std::function<bool(const TDF_Label& freeShape, const TopoDS_Shape& shape)>& skip);

// The bodies of one free shape, as ForEachDesignBody visits them. Worker thread only.
bool ForEachBodyOfFreeShape(const TDF_Label& freeShape, const std::function<void(const TopoDS_Shape& body)>& visit);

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

// A null document counts nothing; one past the bounds counts what the walks met before them.
MTDesignComplexity CountDesign(const Handle(TDocStd_Document)& document);

// The counts of each free shape's shape, kept between counts of one design: a change of one part
// of many counts that part again, not all.
class MTDesignCounts {
public:
  MTDesignComplexity Count(const Handle(TDocStd_Document)& document);

private:
  struct Counted {
    Handle(TopoDS_TShape) shape;  // held, so that its address names no other shape
    MTDesignComplexity counts;
  };
  std::unordered_map<const TopoDS_TShape*, Counted> _ofShape;
};

// Whether every walk over the design ends within the bounds: its bodies, each body's faces, and
// its labels' nesting. A design past them is refused as one that does not load.
bool DesignWithinBounds(const Handle(TDocStd_Document)& document);

}  // namespace ModelCore
