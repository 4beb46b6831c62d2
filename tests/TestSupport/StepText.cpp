/*
 * Builds CAD exchange files as strings, numbering the entities itself so that references are plain
 * integers. Both assembly builders go through ChainStep, which walks from the top level down,
 * writes one product with its shape per level and calls Usage to link it to the level above. The
 * IGES builder instead gathers its entities in a list first and lays them out afterwards, since
 * the directory must state where each entity's parameters start and how many lines they take.
 */
#include "TestSupport/StepText.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace CadFixtures {

namespace {

const char kHeader[] =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('generated'),'2;1');\n"
    "FILE_NAME('generated','2026-01-01T00:00:00',(''),(''),'','','');\n"
    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n";
const char kFooter[] = "ENDSEC;\nEND-ISO-10303-21;\n";

// One assembly usage: `child` placed in `parent`, with the shape relationship OpenCASCADE reads.
void Usage(std::ostream& out, int& next, int number, int parentDefinition, int parentShape, int childDefinition,
           int childShape) {
  // Numbers are taken in declaration order and `next` is a reference, so the caller carries on
  // after them. In a chain of depth 1 the two levels take #101 to #112 and this usage #113 to
  // #117.
  const int usage = ++next, usageShape = ++next, transformation = ++next, relationship = ++next, placed = ++next;
  // Both placements of the transformation are #13 from ChainStep's preamble, so the child sits
  // unmoved at the parent's origin. The shape relationship names the child first, then the parent.
  out << "#" << usage << "=NEXT_ASSEMBLY_USAGE_OCCURRENCE('" << number << "','C" << number << "','',#"
      << parentDefinition << ",#" << childDefinition << ",$);\n"
      << "#" << usageShape << "=PRODUCT_DEFINITION_SHAPE('','',#" << usage << ");\n"
      << "#" << transformation << "=ITEM_DEFINED_TRANSFORMATION('','',#13,#13);\n"
      << "#" << relationship << "=(REPRESENTATION_RELATIONSHIP('','',#" << childShape << ",#" << parentShape
      << ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#" << transformation
      << ")SHAPE_REPRESENTATION_RELATIONSHIP());\n"
      << "#" << placed << "=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#" << relationship << ",#" << usageShape << ");\n";
}

}  // namespace

namespace {

// Writes levels 0 to `depth`, each placed `uses` times in the one above. At depth 0 the top is
// itself the leaf, and `closed` then makes it hold itself.
std::string ChainStep(int depth, bool closed, int uses) {
  std::ostringstream out;
  out << kHeader
      << "#1=APPLICATION_CONTEXT('automotive design');\n"
         "#2=APPLICATION_PROTOCOL_DEFINITION('international standard','automotive_design',2000,#1);\n"
         "#3=PRODUCT_CONTEXT('',#1,'mechanical');\n"
         "#4=PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');\n"
         "#5=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
         "#6=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
         "#7=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
         "#8=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#5,'distance_accuracy_value','confusion accuracy');\n"
         "#9=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#8))"
         "GLOBAL_UNIT_ASSIGNED_CONTEXT((#5,#6,#7))REPRESENTATION_CONTEXT('Context #1','3D'));\n"
         "#10=CARTESIAN_POINT('',(0.,0.,0.));\n#11=DIRECTION('',(0.,0.,1.));\n#12=DIRECTION('',(1.,0.,0.));\n"
         "#13=AXIS2_PLACEMENT_3D('',#10,#11,#12);\n#14=CARTESIAN_POINT('',(1.,2.,3.));\n";
  // Generated numbers start at #101, clear of the fixed #1 to #14 above.
  int next = 100;
  int topDefinition = 0, topShape = 0, parentDefinition = 0, parentShape = 0;
  for (int level = 0; level <= depth; ++level) {
    const int product = ++next, formation = ++next, definition = ++next, definitionShape = ++next;
    const int shape = ++next, shapeDefinition = ++next;
    const std::string name = level == depth ? "Leaf" : "Level" + std::to_string(level);
    out << "#" << product << "=PRODUCT('" << name << "','" << name << "','',(#3));\n"
        << "#" << formation << "=PRODUCT_DEFINITION_FORMATION('','',#" << product << ");\n"
        << "#" << definition << "=PRODUCT_DEFINITION('design','',#" << formation << ",#4);\n"
        << "#" << definitionShape << "=PRODUCT_DEFINITION_SHAPE('','',#" << definition << ");\n"
        << "#" << shape << "=SHAPE_REPRESENTATION('',(#13" << (level == depth ? ",#14" : "") << "),#9);\n"
        << "#" << shapeDefinition << "=SHAPE_DEFINITION_REPRESENTATION(#" << definitionShape << ",#" << shape << ");\n";
    // The top has no parent to be placed in; its numbers are kept for the usage that closes the
    // cycle.
    if (level == 0) {
      topDefinition = definition;
      topShape = shape;
    } else {
      // The numbering runs on across levels: with two uses, level 1 gets C1 and C2, level 2 gets
      // C3 and C4.
      for (int use = 0; use < uses; ++use)
        Usage(out, next, (level - 1) * uses + use + 1, parentDefinition, parentShape, definition, shape);
    }
    parentDefinition = definition;
    parentShape = shape;
  }
  // After the loop the parent variables name the leaf, so this places the top inside it, under the
  // next free number: C4 for a chain of depth 3.
  if (closed) Usage(out, next, depth * uses + 1, parentDefinition, parentShape, topDefinition, topShape);
  out << kFooter;
  return out.str();
}

// One IGES record: 72 columns of data, the section letter and the line number.
void IgesLine(std::ostream& out, const std::string& data, char section, int number) {
  std::string line = data;
  // Pads short data but also cuts anything past 72 columns, so callers split long text first. With
  // the tail, the record is 80 columns wide.
  line.resize(72, ' ');
  char tail[9];
  std::snprintf(tail, sizeof tail, "%c%7d", section, number);
  out << line << tail << '\n';
}

// One right-aligned, eight-column directory field; nine of them fill the 72 data columns.
std::string Field(int value) {
  char text[9];
  std::snprintf(text, sizeof text, "%8d", value);
  return text;
}

}  // namespace

std::string DeepChainStep(int depth, bool closed) { return ChainStep(depth, closed, 1); }

std::string SharedLevelsStep(int levels) { return ChainStep(levels, false, 2); }

std::string NestedSubfiguresIges(int depth) {
  // Entities in order: the line, then per level a definition and (from the second on) the instance
  // of the level below that it holds, and last the placed instance of the top definition.
  struct Entity {
    int type;
    std::string parameters;
    bool dependent;
  };
  std::vector<Entity> entities{{110, "110,0.,0.,0.,1.,1.,1.;", true}};
  // The directory line of the entity last added, and of what the next definition holds.
  const auto last = [&] { return 2 * static_cast<int>(entities.size()) - 1; };
  // An entity takes two directory lines, so the first starts at 1, the second at 3, the third at
  // 5.
  int below = last();
  for (int level = 0; level <= depth; ++level) {
    if (level > 0) {
      // The instance must be added before the definition that holds it, because `below` has to
      // point at it by then. For depth 1: line at 1, L0 at 3, instance of L0 at 5, L1 at 7, placed
      // instance at 9.
      entities.push_back({408, "408," + std::to_string(below) + ",0.,0.,0.,1.;", true});
      below = last();
    }
    const std::string name = "L" + std::to_string(level);
    // Strings carry their length before an H, so level 0 gives "308,0,2HL0,1,1;" and level 10
    // names itself "3HL10".
    entities.push_back({308, "308," + std::to_string(level) + "," + std::to_string(name.size()) + "H" + name + ",1," +
                                 std::to_string(below) + ";",
                        true});
    below = last();
  }
  // The one entity not marked dependent: it stands by itself instead of belonging to a definition.
  entities.push_back({408, "408," + std::to_string(below) + ",0.,0.,0.,1.;", false});

  std::ostringstream out;
  IgesLine(out, "generated", 'S', 1);
  const std::string global =
      "1H,,1H;,4HTEST,8Htest.igs,4HTEST,4HTEST,32,38,6,308,15,4HTEST,1.,2,2HMM,1,1.,15H20260101.000000,0.001,"
      "1000.,4HTEST,4HTEST,11,0,15H20260101.000000;";
  int globalLines = 0;
  for (std::size_t at = 0; at < global.size(); at += 72) IgesLine(out, global.substr(at, 72), 'G', ++globalLines);
  // The 1-based parameter line where the next entity's data starts. The texts wait in
  // parameterLines because the whole directory section comes before them in the file.
  int parameterLine = 1;
  std::vector<std::string> parameterLines;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const Entity& entity = entities[i];
    const int directory = 2 * static_cast<int>(i) + 1;
    std::vector<std::string> lines;
    // Parameter data gets 64 columns, not 72: the rest holds a blank and the seven-column number
    // of the owning directory line.
    for (std::size_t at = 0; at < entity.parameters.size(); at += 64) lines.push_back(entity.parameters.substr(at, 64));
    const std::string status = entity.dependent ? "00010000" : "00000000";
    IgesLine(out,
             Field(entity.type) + Field(parameterLine) + Field(0) + Field(1) + Field(0) + Field(0) + Field(0) + Field(0) +
                 status,
             'D', directory);
    IgesLine(out,
             Field(entity.type) + Field(0) + Field(0) + Field(static_cast<int>(lines.size())) + Field(0) + "        " +
                 "        " + "        " + Field(0),
             'D', directory + 1);
    for (std::string& line : lines) {
      line.resize(64, ' ');
      // Field gives eight columns; dropping the first leaves seven, and 64 + 1 + 7 is 72.
      parameterLines.push_back(line + " " + Field(directory).substr(1));
    }
    parameterLine += static_cast<int>(lines.size());
  }
  for (std::size_t i = 0; i < parameterLines.size(); ++i) IgesLine(out, parameterLines[i], 'P', static_cast<int>(i) + 1);
  char terminate[73];
  // Four counts of eight columns each, which must match the lines written per section; IgesLine
  // pads the rest.
  std::snprintf(terminate, sizeof terminate, "S%7dG%7dD%7dP%7d", 1, globalLines, 2 * static_cast<int>(entities.size()),
                static_cast<int>(parameterLines.size()));
  IgesLine(out, terminate, 'T', 1);
  return out.str();
}

std::string NestedParenthesesStep(int count) {
  const auto n = static_cast<std::size_t>(count);
  // The inner parentheses make the middle a std::string first; without them two character pointers
  // would be added, which does not compile.
  return kHeader + ("#1=CARTESIAN_POINT(''," + std::string(n, '(') + std::string(n, ')') + ");\n") + kFooter;
}

}  // namespace CadFixtures
