#pragma once
// The design's own lists under its main label (its sketches, its construction axes and planes):
// a label of the list's tag, its items numbered children from 1 without gaps, each one array of
// reals. Worker thread of the editor controller, where the document lives.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <TDocStd_Document.hxx>

namespace ModelCore::MTDesignLists {

std::int32_t Count(const Handle(TDocStd_Document)& document, std::int32_t tag);
// Appends an item; answers its index.
std::int32_t Add(const Handle(TDocStd_Document)& document, std::int32_t tag, const std::vector<double>& data);
// Replaces an item; false for one the list does not have.
bool Write(const Handle(TDocStd_Document)& document, std::int32_t tag, std::int32_t index, const std::vector<double>& data);
// An item's reals as stored, unchecked; none for one the list does not have.
std::optional<std::vector<double>> Read(const Handle(TDocStd_Document)& document, std::int32_t tag, std::int32_t index);

// An item's id among the picked parts ("sketch:2"), and back: none for any other text.
std::string IdOf(const char* prefix, std::int32_t index);
std::optional<std::int32_t> IndexOf(const char* prefix, const std::string& id);

}  // namespace ModelCore::MTDesignLists
