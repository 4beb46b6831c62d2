#include "ModelCore/MTDesignBodies.h"

#include <cstdlib>
#include <vector>

#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

namespace ModelCore {

namespace {

// Walks `shape` and what it holds, placed, depth first in the order OpenCASCADE's explorer takes
// them, on the heap; `take` answers for each shape met whether the walk stops there instead of
// going into it. Every shape met counts against `budget`. False once the budget is spent or the
// nesting goes past kMaxDesignDepth.
bool Walk(const TopoDS_Shape& shape, std::int64_t& budget, const std::function<bool(const TopoDS_Shape&)>& take) {
  std::vector<std::pair<TopoDS_Shape, int>> pending{{shape, 0}};
  std::vector<TopoDS_Shape> children;
  while (!pending.empty()) {
    const auto [current, depth] = std::move(pending.back());
    pending.pop_back();
    if (--budget < 0 || depth > kMaxDesignDepth) return false;
    if (take(current)) continue;
    children.clear();
    for (TopoDS_Iterator child(current); child.More(); child.Next()) children.push_back(child.Value());
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, depth + 1);
  }
  return true;
}

// The bodies in `shape`: solids, then shells outside solids, then faces outside shells.
bool WalkBodies(const TopoDS_Shape& shape, std::int64_t& budget,
                const std::function<void(const TopoDS_Shape& body)>& visit) {
  for (const TopAbs_ShapeEnum kind : {TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE}) {
    const bool walked = Walk(shape, budget, [&](const TopoDS_Shape& current) {
      const TopAbs_ShapeEnum type = current.ShapeType();
      if (type == kind) {
        visit(current);
        return true;
      }
      // What cannot hold a body of this kind, and what an earlier kind took whole.
      return type > kind || (kind != TopAbs_SOLID && type == TopAbs_SOLID) || (kind == TopAbs_FACE && type == TopAbs_SHELL);
    });
    if (!walked) return false;
  }
  return true;
}

bool CountFaces(const TopoDS_Shape& shape, std::int64_t& budget, std::int64_t& faces) {
  return Walk(shape, budget, [&](const TopoDS_Shape& current) {
    if (current.ShapeType() == TopAbs_FACE) ++faces;
    return current.ShapeType() >= TopAbs_FACE;
  });
}

// kMaxDesignInstances; internal builds take KORVANE_DESIGN_WALK_LIMIT instead when it is set, so
// that tests (and the design reader they run) reach the bound in moments.
std::int64_t WalkLimit() {
#if KORVANE_INTERNAL_BUILD
  if (const char* limit = std::getenv("KORVANE_DESIGN_WALK_LIMIT")) return std::atoll(limit);
#endif
  return kMaxDesignInstances;
}

}  // namespace

bool ForEachDesignBody(const Handle(TDocStd_Document)& document,
                       const std::function<void(const TDF_Label& freeShape, const TopoDS_Shape& body)>& visit) {
  return ForEachDesignBody(document, visit, nullptr);
}

bool ForEachDesignBody(const Handle(TDocStd_Document)& document,
                       const std::function<void(const TDF_Label& freeShape, const TopoDS_Shape& body)>& visit,
                       const std::function<bool(const TDF_Label& freeShape, const TopoDS_Shape& shape)>& skip) {
  if (document.IsNull()) return true;
  TDF_LabelSequence free;
  XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(free);
  std::int64_t budget = WalkLimit();
  for (const TDF_Label& label : free) {
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(label);
    if (shape.IsNull() || (skip && skip(label, shape))) continue;
    if (!WalkBodies(shape, budget, [&](const TopoDS_Shape& body) { visit(label, body); })) return false;
  }
  return true;
}

bool ForEachBodyOfFreeShape(const TDF_Label& freeShape, const std::function<void(const TopoDS_Shape& body)>& visit) {
  const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(freeShape);
  if (shape.IsNull()) return true;
  std::int64_t budget = WalkLimit();
  return WalkBodies(shape, budget, visit);
}

MTDesignComplexity CountDesign(const Handle(TDocStd_Document)& document) { return MTDesignCounts().Count(document); }

MTDesignComplexity MTDesignCounts::Count(const Handle(TDocStd_Document)& document) {
  MTDesignComplexity counts;
  std::unordered_map<const TopoDS_TShape*, Counted> now;
  std::int64_t budget = WalkLimit();
  bool whole = true;
  // The free shape being walked: where its bodies are counted.
  Counted* current = nullptr;
  const bool walked = ForEachDesignBody(document, [&](const TDF_Label&, const TopoDS_Shape& body) {
    std::int64_t faces = 0;
    if (!CountFaces(body, budget, faces)) whole = false;
    ++current->counts.bodyCount;
    current->counts.faceCount += faces;
  }, [&](const TDF_Label&, const TopoDS_Shape& shape) {
    const TopoDS_TShape* key = shape.TShape().get();
    if (const auto seen = now.find(key); seen != now.end()) {
      current = &seen->second;  // placed twice: counted twice
    } else if (const auto before = _ofShape.find(key); before != _ofShape.end()) {
      current = &now.emplace(key, before->second).first->second;
    } else {
      current = &now.emplace(key, Counted{shape.TShape(), {}}).first->second;
      return false;
    }
    counts.bodyCount += current->counts.bodyCount;
    counts.faceCount += current->counts.faceCount;
    return true;
  });
  for (const auto& [key, counted] : now)
    if (!_ofShape.count(key)) {
      counts.bodyCount += counted.counts.bodyCount;
      counts.faceCount += counted.counts.faceCount;
    }
  // Counts cut short by the bounds are not those of the whole shapes.
  if (whole && walked) _ofShape = std::move(now);
  else _ofShape.clear();
  return counts;
}

bool DesignWithinBounds(const Handle(TDocStd_Document)& document) {
  if (document.IsNull()) return true;
  // The labels' own nesting: OpenCASCADE's document readers and writers recurse once per level.
  for (TDF_ChildIterator label(document->Main().Root(), Standard_True); label.More(); label.Next())
    if (label.Value().Depth() > kMaxDesignDepth) return false;
  std::int64_t budget = WalkLimit(), faces = 0;
  bool within = true;
  const bool walked = ForEachDesignBody(document, [&](const TDF_Label&, const TopoDS_Shape& body) {
    if (within && !CountFaces(body, budget, faces)) within = false;
  });
  return walked && within;
}

}  // namespace ModelCore
