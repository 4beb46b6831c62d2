#pragma once
// Bounds on how deeply a file may nest, and how many instances its assembly places, before
// OpenCASCADE is given it. Its STEP parser and its assembly transfer recurse once per level (and
// the transfer's time and memory grow with the square of the depth), its readers visit every
// instance path (an assembly using each level twice places 2^levels instances in a few lines), and
// its IGES transfer of nested subfigures costs the cube of their depth; so a file past these
// bounds is refused as one the reader cannot load.

#include <cstdint>
#include <optional>
#include <string>

#include <IGESData_IGESModel.hxx>
#include <StepData_StepModel.hxx>

namespace CadReading {

// Parentheses open at once on a STEP line; real files stay below ten.
inline constexpr int kMaxStepNesting = 10000;
// Levels of an assembly, counted from the top product to the deepest part.
inline constexpr int kMaxAssemblyDepth = 1000;
// Instances an assembly places, counted along every path from the top (a part placed twice in a
// sub-assembly placed twice counts four times).
inline constexpr std::uint64_t kMaxAssemblyInstances = 250000;
// Levels of IGES subfigures nested in one another.
inline constexpr int kMaxIgesSubfigureDepth = 100;

// An assembly's depth (the longest chain of usages, 0 for a lone part) and the instances it places
// (saturating, never wrapping).
struct AssemblyMeasure {
  int depth = 0;
  std::uint64_t instances = 0;
};

// Whether no point of the STEP file at `path` has more than `limit` parentheses open (strings and
// comments are skipped). False also when the file cannot be read.
bool StepNestingWithin(const std::string& path, int limit);

// The depth of the assembly in a parsed STEP model: the longest chain of assembly usages, 0 for a
// lone part. Nothing when the usages form a cycle.
std::optional<int> StepAssemblyDepth(const Handle(StepData_StepModel)& model);
// The assembly of a parsed STEP model; nothing when the usages form a cycle.
std::optional<AssemblyMeasure> MeasureStepAssembly(const Handle(StepData_StepModel)& model);
// The subfigures of a loaded IGES model: definitions as assemblies, their placed instances as
// usages. Nothing when a definition contains itself.
std::optional<AssemblyMeasure> MeasureIgesSubfigures(const Handle(IGESData_IGESModel)& model);
// Whether an assembly so measured is within the bounds above (IGES: `maxDepth` its own).
bool WithinAssemblyBounds(const std::optional<AssemblyMeasure>& measure, int maxDepth = kMaxAssemblyDepth);

}  // namespace CadReading
