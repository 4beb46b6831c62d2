#pragma once
// STEP assemblies whose parts are separate files, written by OpenCASCADE's multi-file writer.

#include <filesystem>
#include <string>
#include <vector>

#include <TDocStd_Document.hxx>

namespace Korvane::Testing::AssemblyFixtures {

// "Bracket": part "Plate" (one box) once and part "Pin" (one cylinder) twice, written into
// `folder` as "bracket.stp" with "Plate.stp" and "Pin.stp" beside it. The references name the
// parts relative to the assembly; `headerName` becomes the FILE_NAME name when given.
std::filesystem::path WriteBracket(const std::filesystem::path& folder, const std::string& headerName = {});

// One part of one solid whose product is `productName` (a box, or a cylinder when `round`).
void WritePart(const std::filesystem::path& path, const std::string& productName, bool round = false);

// Rewrites the references of an assembly file: each stored name `from` becomes `to` (STEP's
// quote doubling applied), so that tests can give any text as the authoring path.
void RewriteReference(const std::filesystem::path& assembly, const std::string& from, const std::string& to);

// Drops the product name the assembly gives each referenced part (the reference names none).
void ClearReferencedProductNames(const std::filesystem::path& assembly);

// A STEP file of one part and no references.
void WritePlainStep(const std::filesystem::path& path);

int CountSolids(const Handle(TDocStd_Document)& document);
Handle(TDocStd_Document) NewDocument();

}  // namespace Korvane::Testing::AssemblyFixtures
