#pragma once
// The outlines of a text's glyphs, as closed polygons on a sketch's plane (millimetres, the first
// line's baseline along X from the origin), drawn from the system's fonts.

#include <optional>
#include <vector>

#include <gp_Pnt2d.hxx>

#include "ModelCore/IMTToolControllers.h"

namespace ModelCore {

using MTTextOutline = std::vector<gp_Pnt2d>;  // closed: the last corner joins the first

// None when no font of that name or any other can be loaded, or the text draws no outline (only
// blanks, or characters no font has).
std::optional<std::vector<MTTextOutline>> TextOutlines(const MTAttributedText& text);

}  // namespace ModelCore
