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

ShapeColors ColorsOf(const TDF_Label& freeShape) {
  XCAFPrs_IndexedDataMapOfShapeStyle styles;
  XCAFPrs::CollectStyleSettings(freeShape, TopLoc_Location(), styles);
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

std::vector<RenderBody> BodiesOfDocument(const Handle(TDocStd_Document)& document, double deflection,
                                         DocumentBodyCopies* kept) {
  std::vector<RenderBody> bodies;
  if (document.IsNull()) {
    if (kept) kept->_copies.clear();
    return bodies;
  }

  TopoDS_Compound unmeshed;
  BRep_Builder builder;
  builder.MakeCompound(unmeshed);
  bool anyUnmeshed = false;
  std::map<std::string, int> indexOfLabel;  // bodies so far per free shape
  std::map<std::string, ShapeColors> colorsOfLabel;
  // Per body, the faces that have a colour of their own, by their place in the body's faces.
  std::vector<std::vector<std::pair<std::size_t, Rgb>>> faceColors;
  ForEachDesignBody(document, [&](const TDF_Label& label, const TopoDS_Shape& shape) {
    TCollection_AsciiString entry;
    TDF_Tool::Entry(label, entry);
    auto [found, fresh] = colorsOfLabel.try_emplace(entry.ToCString());
    if (fresh) found->second = ColorsOf(label);
    const ShapeColors& colors = found->second;
    RenderBody body;
    body.Id = std::string(entry.ToCString()) + "/" + std::to_string(indexOfLabel[entry.ToCString()]++);
    body.Shape = shape;
    if (const Rgb* color = colors.bodies.Seek(shape)) body.Red = color->red, body.Green = color->green, body.Blue = color->blue;
    std::vector<std::pair<std::size_t, Rgb>> own;
    if (!colors.faces.IsEmpty()) {
      std::size_t index = 0;
      for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next(), ++index)
        if (const Rgb* color = colors.faces.Seek(face.Current())) own.emplace_back(index, *color);
    }
    faceColors.push_back(std::move(own));
    if (!HasTriangulation(body.Shape)) {
      builder.Add(unmeshed, body.Shape);
      anyUnmeshed = true;
    }
    bodies.push_back(std::move(body));
  });
  // The panel draws what it is given: what came without a mesh gets one now, all bodies at once.
  if (anyUnmeshed) BRepMesh_IncrementalMesh(unmeshed, deflection, false, 0.5, true);

  // The bodies leave for the UI thread while the document stays with its worker: they get their
  // own topology, geometry and mesh, one copy per part however often the design places it.
  // Copies of the last call stay where their part is unchanged; those of parts gone are dropped.
  DocumentBodyCopies local;
  DocumentBodyCopies& copies = kept ? *kept : local;
  std::unordered_map<const TopoDS_TShape*, DocumentBodyCopies::Copy> used;
  // Each part to copy, as it lies at the origin, with where its copy goes (the map's nodes stay put).
  std::vector<std::pair<TopoDS_Shape, DocumentBodyCopies::Copy*>> toCopy;
  for (const RenderBody& body : bodies) {
    const TopoDS_TShape* original = body.Shape.TShape().get();
    auto [found, fresh] = used.try_emplace(original);
    if (!fresh) continue;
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
    RenderBody& body = bodies[i];
    const DocumentBodyCopies::Copy& part = used.at(body.Shape.TShape().get());
    body.Shape = part.copy.Located(body.Shape.Location()).Oriented(body.Shape.Orientation());
    // A copy's faces come in the original's order.
    if (faceColors[i].empty()) continue;
    std::size_t index = 0;
    auto next = faceColors[i].begin();
    for (TopExp_Explorer face(body.Shape, TopAbs_FACE); face.More() && next != faceColors[i].end(); face.Next(), ++index) {
      if (next->first != index) continue;
      body.FaceColors.push_back({face.Current(), next->second.red, next->second.green, next->second.blue});
      ++next;
    }
  }
  copies._copies = std::move(used);
  return bodies;
}

}  // namespace ModelCore
