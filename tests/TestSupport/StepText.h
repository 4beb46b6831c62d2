#pragma once
// STEP text written directly, for shapes OpenCASCADE's own writer cannot make without recursing
// once per level. No OpenCASCADE here, so that fuzz targets can use it too.

#include <string>

namespace CadFixtures {

// A chain of `depth` nested assemblies ("Level0" the top, components "C1", "C2", …) over one part
// "Leaf" holding a point. With `closed`, the deepest part also holds the top: a cycle.
std::string DeepChainStep(int depth, bool closed = false);
// One entity holding `count` nested parentheses on one line.
std::string NestedParenthesesStep(int count);

}  // namespace CadFixtures
