// Reader internals shared by reader.cpp, reader_header.cpp and reader_entities.cpp:
// a line split into fields, and the line rules that act on one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "../jgdata.h"
#include "../../text/number.h"

namespace tx58 {

// Records handed to a sink at a time, by the plain read and the pieces alike:
// few enough to stay in the cache.
inline constexpr int kSinkBatch = 4096;

struct TJGdata::LineFields {
  // Fields beyond this many are dropped with the rest of their line.
  static constexpr int kMax = 400;

  // Only at[0 .. n) is meaningful; the views point into chars.
  std::array<std::u16string_view, kMax> at{};
  int n = 0;
  std::u16string chars;  // the fields' characters back to back; grows to the longest line

  // Splits line; false when it holds no field (empty, or separators only).
  bool split(std::u16string_view line);
  // The same for a line of ASCII bytes, one character each.
  bool split(std::string_view line);
  // The split itself into caller's storage: out holds at least line.size()
  // units; returns the field count, 0 when the line holds no field.
  static int split(std::u16string_view line, char16_t* out, std::u16string_view* at);
  static int split(std::string_view line, char16_t* out, std::u16string_view* at);

  // Field k, empty when the line has no such field.
  std::u16string_view operator[](int k) const {
    return k >= 0 && k < n ? at[static_cast<std::size_t>(k)] : std::u16string_view();
  }
  // A worker of the parallel read parses every field ahead: values[k] is then
  // TextToFloat(at[k]), so that the rules below stay as they are.
  const double* values = nullptr;
  double F(int k) const {
    if (values != nullptr && k >= 0 && k < n) return values[static_cast<std::size_t>(k)];
    return TextToFloat((*this)[k]);
  }
  int I(int k) const { return TextToInt((*this)[k]); }
};

namespace reader {

using Fields = TJGdata::LineFields;
using Rule = void (*)(const Fields&, TJGdata&);

// Header, layer, pen, text and entity-bound rules (reader_header.cpp).
void file_name(const Fields& f, TJGdata& d);
void axis_angle(const Fields& f, TJGdata& d);
void group_scales(const Fields& f, TJGdata& d);
void sheet_size(const Fields& f, TJGdata& d);
void size_widths(const Fields& f, TJGdata& d);
void size_heights(const Fields& f, TJGdata& d);
void size_spacings(const Fields& f, TJGdata& d);
void size_colours(const Fields& f, TJGdata& d);
void sheet_units(const Fields& f, TJGdata& d);
void area(const Fields& f, TJGdata& d);
void colour_numbers(const Fields& f, TJGdata& d);
void group_name(const Fields& f, TJGdata& d);
void layer_name(const Fields& f, TJGdata& d);
void layer_group(const Fields& f, TJGdata& d);
void layer(const Fields& f, TJGdata& d);
void line_colour(const Fields& f, TJGdata& d);
void line_type(const Fields& f, TJGdata& d);
void line_width(const Fields& f, TJGdata& d);
void font(const Fields& f, TJGdata& d);
void text_size(const Fields& f, TJGdata& d);
void cc_code(const Fields& f, TJGdata& d);
void attr_bit(const Fields& f, TJGdata& d);
void point_colour(const Fields& f, TJGdata& d);
void curve_open(const Fields& f, TJGdata& d);
void dim_start(const Fields& f, TJGdata& d);
void group_end(const Fields& f, TJGdata& d);
void ind_point(const Fields& f, TJGdata& d);
void next_ind_point(const Fields& f, TJGdata& d);

// Entity rules (reader_entities.cpp).
void circle(const Fields& f, TJGdata& d);
void arc(const Fields& f, TJGdata& d);
void text(const Fields& f, TJGdata& d);
void point(const Fields& f, TJGdata& d);
void marker(const Fields& f, TJGdata& d);
void block(const Fields& f, TJGdata& d);
void solid_two(const Fields& f, TJGdata& d);
void solid_three(const Fields& f, TJGdata& d);
void solid_four(const Fields& f, TJGdata& d);
void solid_circle(const Fields& f, TJGdata& d);
void solid_circumference(const Fields& f, TJGdata& d);
void solid_ring(const Fields& f, TJGdata& d);
void solid_ring_width(const Fields& f, TJGdata& d);
void plain_line(const Fields& f, TJGdata& d);

// Two solid corners are one when x and y each differ by at most 1e-12.
bool same_corner(double ax, double ay, double bx, double by);

}  // namespace reader
}  // namespace tx58
