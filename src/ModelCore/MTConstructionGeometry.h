#pragma once
// Construction axes and planes: their geometry from a construction tool's picks, and their keeping
// in the design. Worker thread of the editor controller only: the document lives there.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/MTModellingTools.h"
#include "ModelCore/MTToolOperations.h"

namespace ModelCore {

enum class MTConstructionKind : std::int32_t { Axis = 0, Plane = 1 };

struct MTConstructionItem {
  MTConstructionKind kind = MTConstructionKind::Plane;
  // A plane's own axes; an axis runs along the main direction through the location.
  gp_Ax3 position;
  // Half the side of a plane's square, half an axis's length, as drawn and picked (millimetres).
  double size = 50;

  gp_Ax1 Axis() const { return position.Axis(); }
  gp_Pln Plane() const { return gp_Pln(position); }
  // What is drawn and picked: a plane's square face centred on its location, an axis's edge.
  TopoDS_Shape Shape() const;

  // The item as a flat list of numbers, and back; none for a list this form did not write.
  std::vector<double> Encode() const;
  static std::optional<MTConstructionItem> Decode(const std::vector<double>& data);
};

// A pick as the design places it: the part, and the body holding it (an edge's faces are its).
struct MTConstructionPick {
  TopoDS_Shape part;
  TopoDS_Shape body;
};
struct MTConstructionPicks {
  std::vector<std::vector<MTConstructionPick>> phases;  // by the tool's phase
  std::vector<double> values;                           // by phase, NaN where none
};

// The axis or plane of `type` from the picks, its size the default; none when they give none:
// the wrong parts, points together or in a line, parallel faces for an axis, a curved face where
// a plane is needed.
std::optional<MTConstructionItem> ConstructionOf(ConstructionGeometryToolType type, const MTConstructionPicks& picks);

// A construction tool's commit read against the design: the item, sized to reach round the
// design's bodies, or why there is none ("ErrorMessages.Operation.invalidPick").
std::variant<MTConstructionItem, MTToolOperationRefused> ConstructionOfTool(const Handle(TDocStd_Document)& document,
                                                                            const MTToolCommit& commit);

// The design's construction axes and planes, under their own label of the main label, each a
// plain attribute. A design without them opens as before.
struct MTDesignConstruction {
  static constexpr std::int32_t kTag = 102;
  static constexpr const char* kIdPrefix = "construction:";

  // Answers the new item's index.
  static std::int32_t Add(const Handle(TDocStd_Document)& document, const MTConstructionItem& item);
  // None for an index the design has not, or an item that does not read.
  static std::optional<MTConstructionItem> Read(const Handle(TDocStd_Document)& document, std::int32_t index);
  static std::int32_t Count(const Handle(TDocStd_Document)& document);

  // The id under which an item's shape is picked as a body's parts are ("construction:<index>"),
  // and the index it names.
  static std::string IdOf(std::int32_t index);
  static std::optional<std::int32_t> IndexOf(const std::string& id);
};

}  // namespace ModelCore
