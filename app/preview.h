// A picture of one run: the input drawn as SVG, with every point the run
// emits on top and what it leaves out drawn faint.
#pragma once

#include <string>
#include <string_view>

#include "endpoints/extract.h"
#include "exchange/jgdata.h"
#include "platform/file.h"

namespace tx58 {

// The picture's groups carry one class per entity kind: line, arc, circle,
// dim, sld2, sld3, sld4, sldc, slde, sldo, sldg, text, pnt (the input's
// points and markers) and end (the points the run emits); a group of what
// the run leaves out carries off as well. In the groups of strokes and points
// each entity is one subpath (one "M"), in those of solids one path, in those
// of texts one <text>.

// The picture as pieces of at most about chunk bytes: UTF-8 SVG, y up, the
// view fitted to the drawing with a margin. Entities with a coordinate that
// is not finite are left out. jg must outlive the source.
ByteSource preview_source(const TJGdata& jg, const GaibuChoices& c,
                          std::size_t chunk = std::size_t{1} << 20);
// The whole picture in one string.
std::string preview_svg(const TJGdata& jg, const GaibuChoices& c);
// Writes the picture over path, whole or not at all; false when it cannot.
// points, when given, receives the number of emitted points drawn.
bool write_preview(const std::u16string& path, const TJGdata& jg, const GaibuChoices& c,
                   int* points = nullptr);

// Appends s as XML character data: & < > " escaped; characters XML cannot
// carry (controls, lone surrogates, U+FFFE, U+FFFF) become U+FFFD.
void append_xml_text(std::string& out, std::u16string_view s);

}  // namespace tx58
