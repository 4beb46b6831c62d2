#include "TestSupport/StepText.h"

#include <sstream>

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
  const int usage = ++next, usageShape = ++next, transformation = ++next, relationship = ++next, placed = ++next;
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

std::string DeepChainStep(int depth, bool closed) {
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
    if (level == 0) {
      topDefinition = definition;
      topShape = shape;
    } else {
      Usage(out, next, level, parentDefinition, parentShape, definition, shape);
    }
    parentDefinition = definition;
    parentShape = shape;
  }
  if (closed) Usage(out, next, depth + 1, parentDefinition, parentShape, topDefinition, topShape);
  out << kFooter;
  return out.str();
}

std::string NestedParenthesesStep(int count) {
  const auto n = static_cast<std::size_t>(count);
  return kHeader + ("#1=CARTESIAN_POINT(''," + std::string(n, '(') + std::string(n, ')') + ");\n") + kFooter;
}

}  // namespace CadFixtures
