#pragma once
// STEP and IGES text written directly, for shapes OpenCASCADE's own writers cannot make without
// recursing once per level, or cannot make at all. No OpenCASCADE here, so that fuzz targets can
// use it too.

#include <string>

namespace CadFixtures {

// A chain of `depth` nested assemblies ("Level0" the top, components "C1", "C2", …) over one part
// "Leaf" holding a point. With `closed`, the deepest part also holds the top: a cycle.
std::string DeepChainStep(int depth, bool closed = false);
// `levels` assemblies, each using the next twice ("C1" … "C<2·levels>"), over "Leaf": 2^levels
// placed leaves in a file that grows with the levels.
std::string SharedLevelsStep(int levels);
// IGES subfigure definitions nested `depth` levels deep (each holding one instance of the one
// below) over one line, and one placed instance of the top.
std::string NestedSubfiguresIges(int depth);
// One entity holding `count` nested parentheses on one line.
std::string NestedParenthesesStep(int count);

}  // namespace CadFixtures
