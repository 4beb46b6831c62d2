#pragma once
// Bounds on how deeply a file may nest before OpenCASCADE is given it. Its STEP parser and its
// assembly transfer recurse once per level (and the transfer's time and memory grow with the square
// of the depth), so a file past these bounds is refused as one the reader cannot load.

#include <optional>
#include <string>

#include <StepData_StepModel.hxx>

namespace CadReading {

// Parentheses open at once on a STEP line; real files stay below ten.
inline constexpr int kMaxStepNesting = 10000;
// Levels of an assembly, counted from the top product to the deepest part.
inline constexpr int kMaxAssemblyDepth = 1000;

// Whether no point of the STEP file at `path` has more than `limit` parentheses open (strings and
// comments are skipped). False also when the file cannot be read.
bool StepNestingWithin(const std::string& path, int limit);

// The depth of the assembly in a parsed STEP model: the longest chain of assembly usages, 0 for a
// lone part. Nothing when the usages form a cycle.
std::optional<int> StepAssemblyDepth(const Handle(StepData_StepModel)& model);

}  // namespace CadReading
