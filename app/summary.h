// The dialog's status line after the input was read: how many entities of
// each kind the extraction can treat.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/jgdata.h"

namespace tx58 {

// "線分：12　円弧：3　線形S：0　多角S：2　円S：0　円周S：0　円環S：1": counts of
// every record read, whether or not it yields end points. Triangle and
// quadrilateral solids count together, as do both kinds of ring solid.
std::u16string input_summary(const TJGdata& jg);

// A status text in rows for a status line too narrow for it, broken only at
// its ideographic spaces (between one kind's count and the next): the first
// row takes as many pieces as fit within first_room, each later row as many
// as fit within other_room; width(text) is a text's width as shown. A piece
// wider than its row has a row of its own. One row when the whole text fits.
std::vector<std::u16string> wrap_status(std::u16string_view text, int first_room, int other_room,
                                        const std::function<int(std::u16string_view)>& width);

}  // namespace tx58
