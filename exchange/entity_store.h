// The one way a record joins TJGdata, for the reader and the appends alike:
// its EntNo entry, then the block growth of its array, then the running
// attribute.
#pragma once

#include "entity_kinds.h"

namespace tx58 {

template <class Kind>
typename Kind::record_type& AddRecord(TJGdata& d) {
  auto& a = Kind::records(d);
  int& count = Kind::count(d);
  keep_in_step(a, count);  // so that EntNo gets the index the record will have
  d.SetEntNo(Kind::code, count);
  auto& r = grow_block(a, count);
  r = typename Kind::record_type{};  // a lowered count may have left an old record there
  d.SetEntAttr(r.att);
  return r;
}

}  // namespace tx58
