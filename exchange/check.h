// What the writer commands would pass on unchecked. S_LGrp, S_Lay, S_Col and
// the entity commands write any value as given, as the format defines; a tool
// calls these before it writes, to find values the host has no meaning for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "jgdata.h"

namespace tx58 {

// A layer group or layer the host knows: 0..15 (written "0".."F").
bool is_layer_code(int v);
// A colour code of the host: line colours 1..9 and the SXF colours 101..356
// (SXF colour n is 100 + n); solids also take 10, an RGB colour.
bool is_colour_code(int code, bool solid = false);
// A packed RGB value r + g*256 + b*65536 of components 0..255.
bool is_rgb_value(int rgb);

// One value of a held entity that the writer would pass on unchecked.
struct HeldProblem {
  std::size_t entry = 0;   // position in EntNo
  std::string_view kind;   // its kind name ("line", "solidC", ...)
  std::string field;       // the record's field: "att.Lay", "x1", "Color", ...
  std::string problem;     // "outside 0..F", "not a colour code", "not finite", ...
  friend bool operator==(const HeldProblem&, const HeldProblem&) = default;
};

// Every such value of the held entities, in EntNo order: a layer group or
// layer outside 0..15, a colour that is not a host colour code (text colours
// only where the free size writes them; a solid under code 10 an RGB value
// outside 0..0xFFFFFF), a number that is not finite. Empty when all are fine.
std::vector<HeldProblem> check_held(const TJGdata& d);

// A held record, or part of one, that writing the selection back loses.
struct WriteBackLoss {
  std::size_t entry = 0;   // position in EntNo
  std::string_view kind;   // its kind name ("block", "dim", ...)
  std::string what;        // the field and why: "att.IPNo 3: no command links an indicated point"
  friend bool operator==(const WriteBackLoss&, const WriteBackLoss&) = default;
};

// Every held record, or part of one, that no command writes back, in EntNo
// order: block inserts; entities their command finds degenerate; a link to
// an indicated point (att.IPNo); a dimension's layer group, layer and bits
// other than its own in its line or text part, and its own colour, line type
// and width other than its line's (the commands carry one of each); attribute
// bits beyond "z1".."z5", and "z4" beside "z5"; a text's colour and size other
// than its host size's; a text kind outside 0..9; a marker's code outside
// -7..11 or scale of about 0; control characters in a text or font name
// (dropped by the writer). Not listed: digits past the fifteenth, widths of
// an input that carried no width line, and curves, which S_EntAllp keeps and
// S_EntAll writes as plain lines. Empty when nothing else is lost.
std::vector<WriteBackLoss> write_back_losses(const TJGdata& d);

}  // namespace tx58

#include "deprecated_names.h"  // the 1.1.0 spellings, deprecated
