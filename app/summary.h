// The dialog's status line after the input was read: how many entities of
// each kind the extraction can treat.
#pragma once

#include <string>

#include "exchange/jgdata.h"

namespace tx58 {

// "線分：12　円弧：3　線形S：0　多角S：2　円S：0　円周S：0　円環S：1": counts of
// every record read, whether or not it yields end points. Triangle and
// quadrilateral solids count together, as do both kinds of ring solid.
std::u16string input_summary(const TJGdata& jg);

}  // namespace tx58
