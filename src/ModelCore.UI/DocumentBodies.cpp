#include "ModelCore.UI/DocumentBodies.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <OSD_Parallel.hxx>
#include <Quantity_Color.hxx>
#include <TDF_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <XCAFPrs.hxx>
#include <XCAFPrs_IndexedDataMapOfShapeStyle.hxx>
#include <TDF_LabelMapHasher.hxx>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ModelCore/MTDesignBodies.h"

namespace ModelCore {
namespace {

bool HasTriangulation(const TopoDS_Shape& shape) {
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    if (BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull()) return false;
  }
  return true;
}

struct Rgb {
  double red, green, blue;
};

Rgb RgbOf(const Quantity_Color& color) {
  Rgb rgb{};
  color.Values(rgb.red, rgb.green, rgb.blue, Quantity_TOC_sRGB);
  return rgb;
}

// The surface colours a free shape's labels give its bodies and faces, placed as exploring the
// free shape places them. A colour may be set on a part, a component, a solid or a face (XCAFPrs
// collects them all with their placements); the most specific one holds.
struct ShapeColors {
  NCollection_DataMap<TopoDS_Shape, Rgb, TopTools_ShapeMapHasher> bodies, faces;
};

// The bodies within `shape`, as ForEachDesignBody finds them.
std::vector<TopoDS_Shape> BodiesWithin(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> bodies;
  for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) bodies.push_back(solid.Current());
  for (TopExp_Explorer shell(shape, TopAbs_SHELL, TopAbs_SOLID); shell.More(); shell.Next()) bodies.push_back(shell.Current());
  for (TopExp_Explorer face(shape, TopAbs_FACE, TopAbs_SHELL); face.More(); face.Next()) bodies.push_back(face.Current());
  return bodies;
}

// The styles a free shape's labels set on it and its parts.
XCAFPrs_IndexedDataMapOfShapeStyle StylesOf(const TDF_Label& freeShape) {
  XCAFPrs_IndexedDataMapOfShapeStyle styles;
  XCAFPrs::CollectStyleSettings(freeShape, TopLoc_Location(), styles);
  return styles;
}

bool SameStyles(const XCAFPrs_IndexedDataMapOfShapeStyle& a, const XCAFPrs_IndexedDataMapOfShapeStyle& b) {
  if (a.Extent() != b.Extent()) return false;
  for (int i = 1; i <= a.Extent(); ++i)
    if (!a.FindKey(i).IsEqual(b.FindKey(i)) || !a.FindFromIndex(i).IsEqual(b.FindFromIndex(i))) return false;
  return true;
}

ShapeColors ColorsOf(const XCAFPrs_IndexedDataMapOfShapeStyle& styles) {
  ShapeColors colors;
  struct Coloured {
    std::vector<TopoDS_Shape> bodies;
    TopAbs_ShapeEnum type;
    Rgb rgb;
  };
  std::vector<Coloured> wholes;
  for (XCAFPrs_IndexedDataMapOfShapeStyle::Iterator it(styles); it.More(); it.Next()) {
    if (!it.Value().IsSetColorSurf()) continue;
    const Rgb rgb = RgbOf(it.Value().GetColorSurf());
    if (it.Key().ShapeType() == TopAbs_FACE) colors.faces.Bind(it.Key(), rgb);
    wholes.push_back({BodiesWithin(it.Key()), it.Key().ShapeType(), rgb});
  }
  // Wider shapes first, so that what a narrower one sets is what stays.
  std::stable_sort(wholes.begin(), wholes.end(), [](const Coloured& a, const Coloured& b) {
    return a.bodies.size() != b.bodies.size() ? a.bodies.size() > b.bodies.size() : a.type < b.type;
  });
  for (const Coloured& whole : wholes)
    for (const TopoDS_Shape& body : whole.bodies) colors.bodies.Bind(body, whole.rgb);
  return colors;
}

}  // namespace

namespace {
// A free shape's bodies as a call answered them, with what they were made of.
struct FreeShapeBodies {
  TopoDS_Shape shape;  // the free shape's, as the document held it
  XCAFPrs_IndexedDataMapOfShapeStyle styles;
  std::vector<RenderBody> bodies;  // as answered: their shapes are the copies
  std::vector<const TopoDS_TShape*> parts;  // per body, the part copied for it
};
}  // namespace

struct DocumentBodyCopies::FreeShapes {
  NCollection_DataMap<TDF_Label, std::shared_ptr<FreeShapeBodies>, TDF_LabelMapHasher> byLabel;
};

DocumentBodyCopies::DocumentBodyCopies() : _freeShapes(std::make_unique<FreeShapes>()) {}
DocumentBodyCopies::~DocumentBodyCopies() = default;

std::vector<RenderBody> BodiesOfDocument(const Handle(TDocStd_Document)& document, double deflection,
                                         DocumentBodyCopies* kept) {
  std::vector<RenderBody> bodies;
  if (document.IsNull()) {
    if (kept) {
      kept->_copies.clear();
      kept->_freeShapes->byLabel.Clear();
    }
    return bodies;
  }
  DocumentBodyCopies local;
  DocumentBodyCopies& copies = kept ? *kept : local;
  // The free shapes of the last call, and those of this one.
  auto& known = copies._freeShapes->byLabel;
  NCollection_DataMap<TDF_Label, std::shared_ptr<FreeShapeBodies>, TDF_LabelMapHasher> seen;

  TopoDS_Compound unmeshed;
  BRep_Builder builder;
  builder.MakeCompound(unmeshed);
  bool anyUnmeshed = false;
  // Per body: whether it is new here (not answered as the last call left it), and its free shape.
  std::vector<bool> fresh;
  std::vector<TDF_Label> freeShapeOf;
  // Per body, the faces that have a colour of their own, by their place in the body's faces.
  std::vector<std::vector<std::pair<std::size_t, Rgb>>> faceColors;
  // The free shape being walked.
  std::string entry;
  int index = 0;
  ShapeColors colors;
  // A free shape as the last call saw it, in the same styles, gives the bodies it gave then.
  const auto unchanged = [&](const TDF_Label& label, const TopoDS_Shape& shape) {
    XCAFPrs_IndexedDataMapOfShapeStyle styles = StylesOf(label);
    if (const std::shared_ptr<FreeShapeBodies>* before = known.Seek(label);
        before && (*before)->shape.IsEqual(shape) && SameStyles((*before)->styles, styles)) {
      for (const RenderBody& body : (*before)->bodies) {
        bodies.push_back(body);
        fresh.push_back(false);
        freeShapeOf.push_back(label);
        faceColors.emplace_back();
      }
      seen.Bind(label, *before);
      return true;
    }
    colors = ColorsOf(styles);
    TCollection_AsciiString labelEntry;
    TDF_Tool::Entry(label, labelEntry);
    entry = labelEntry.ToCString();
    index = 0;
    seen.Bind(label, std::make_shared<FreeShapeBodies>(FreeShapeBodies{shape, std::move(styles), {}, {}}));
    return false;
  };
  const bool whole = ForEachDesignBody(document, [&](const TDF_Label& label, const TopoDS_Shape& shape) {
    RenderBody body;
    body.Id = entry + "/" + std::to_string(index++);
    body.Shape = shape;
    if (const Rgb* color = colors.bodies.Seek(shape)) body.Red = color->red, body.Green = color->green, body.Blue = color->blue;
    std::vector<std::pair<std::size_t, Rgb>> own;
    if (!colors.faces.IsEmpty()) {
      std::size_t face = 0;
      for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next(), ++face)
        if (const Rgb* color = colors.faces.Seek(it.Current())) own.emplace_back(face, *color);
    }
    faceColors.push_back(std::move(own));
    if (!HasTriangulation(body.Shape)) {
      builder.Add(unmeshed, body.Shape);
      anyUnmeshed = true;
    }
    bodies.push_back(std::move(body));
    fresh.push_back(true);
    freeShapeOf.push_back(label);
  }, unchanged);
  // The panel draws what it is given: what came without a mesh gets one now, all bodies at once.
  if (anyUnmeshed) BRepMesh_IncrementalMesh(unmeshed, deflection, false, 0.5, true);

  // The bodies leave for the UI thread while the document stays with its worker: they get their
  // own topology, geometry and mesh, one copy per part however often the design places it.
  // Copies of the last call stay where their part is unchanged; those of parts gone are dropped.
  std::unordered_map<const TopoDS_TShape*, DocumentBodyCopies::Copy> used;
  for (NCollection_DataMap<TDF_Label, std::shared_ptr<FreeShapeBodies>, TDF_LabelMapHasher>::Iterator it(seen); it.More(); it.Next())
    for (const TopoDS_TShape* part : it.Value()->parts)
      if (auto before = copies._copies.find(part); before != copies._copies.end()) used.insert(*before);
  // Each part to copy, as it lies at the origin, with where its copy goes (the map's nodes stay put).
  std::vector<std::pair<TopoDS_Shape, DocumentBodyCopies::Copy*>> toCopy;
  std::vector<const TopoDS_TShape*> partOf(bodies.size(), nullptr);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (!fresh[i]) continue;
    const RenderBody& body = bodies[i];
    const TopoDS_TShape* original = partOf[i] = body.Shape.TShape().get();
    auto [found, added] = used.try_emplace(original);
    if (!added) continue;
    if (auto before = copies._copies.find(original); before != copies._copies.end()) {
      found->second = before->second;
    } else {
      found->second.original = body.Shape.TShape();
      toCopy.emplace_back(body.Shape.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD), &found->second);
    }
  }
  // A design opened copies every part: the copies only read the document, each part its own.
  OSD_Parallel::For(0, static_cast<int>(toCopy.size()), [&](int i) {
    const auto& [part, copy] = toCopy[i];
    copy->copy = BRepBuilderAPI_Copy(part, true, true).Shape();
  });
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (!fresh[i]) continue;
    RenderBody& body = bodies[i];
    const DocumentBodyCopies::Copy& part = used.at(partOf[i]);
    body.Shape = part.copy.Located(body.Shape.Location()).Oriented(body.Shape.Orientation());
    // A copy's faces come in the original's order.
    std::size_t face = 0;
    auto next = faceColors[i].begin();
    for (TopExp_Explorer it(body.Shape, TopAbs_FACE); it.More() && next != faceColors[i].end(); it.Next(), ++face) {
      if (next->first != face) continue;
      body.FaceColors.push_back({it.Current(), next->second.red, next->second.green, next->second.blue});
      ++next;
    }
    FreeShapeBodies& answered = *seen.Find(freeShapeOf[i]);
    answered.bodies.push_back(body);
    answered.parts.push_back(partOf[i]);
  }
  copies._copies = std::move(used);
  // A walk cut short by the design's bounds may have stopped inside a free shape.
  if (whole) known.Exchange(seen);
  else known.Clear();
  return bodies;
}

}  // namespace ModelCore
