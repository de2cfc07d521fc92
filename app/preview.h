// A picture of one run: the input drawn as SVG, with every point the run
// emits on top and what it leaves out drawn faint.
#pragma once

#include <string>
#include <string_view>

#include "endpoints/extract.h"
#include "exchange/jgdata.h"
#include "platform/file.h"

namespace tx58 {

// Classes of the picture's groups, one per entity kind; a group of what the
// run leaves out carries kPreviewOff as well. In the groups of strokes and
// points each entity is one subpath (one "M"), in those of solids one path,
// in those of texts one <text>.
inline constexpr std::string_view kPreviewLine = "line";
inline constexpr std::string_view kPreviewArc = "arc";
inline constexpr std::string_view kPreviewCircle = "circle";
inline constexpr std::string_view kPreviewDim = "dim";
inline constexpr std::string_view kPreviewSld2 = "sld2";
inline constexpr std::string_view kPreviewSld3 = "sld3";
inline constexpr std::string_view kPreviewSld4 = "sld4";
inline constexpr std::string_view kPreviewSldC = "sldc";
inline constexpr std::string_view kPreviewSldE = "slde";
inline constexpr std::string_view kPreviewSldO = "sldo";
inline constexpr std::string_view kPreviewSldG = "sldg";
inline constexpr std::string_view kPreviewText = "text";
inline constexpr std::string_view kPreviewPnt = "pnt";  // the input's points and markers
inline constexpr std::string_view kPreviewEnd = "end";  // the points the run emits
inline constexpr std::string_view kPreviewOff = "off";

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
