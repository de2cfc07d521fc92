/*
 * Decides whether texts and solids count as written, and formats a dimension's length;
 * four-cornered solids are reduced first, then judged.
 */
#include "exchange/detail/entity_rules.h"

#include "geometry/geometry.h"
#include "text/number.h"
#include "text/strings.h"

namespace tx58::rules {

std::u16string dim_length_text(double lx1, double ly1, double lx2, double ly2) {
  const long double len = PointDistance(lx1, ly1, lx2, ly2);
  // Adding half a step before truncating rounds a length to the nearest multiple of kEps.
  const long double rounded = std::trunc(len / kEps + 0.5L) * kEps;
  return FloatToText(static_cast<double>(rounded));
}

bool blank(std::u16string_view m) { return StripSpaces(m).empty(); }

bool text_written(double x2, double y2, std::u16string_view m) {
  return !no_direction(x2, y2) && !blank(m);
}

// The first coinciding pair decides: (0,0), (0,0), (4,0), (4,3) keeps corners 0, 2, 3, while
// coinciding opposite corners keep none.
SolidCorners reduce_solid4(const std::array<double, 4>& x, const std::array<double, 4>& y) {
  auto same = [&](int a, int b) { return coincide(x[a], y[a], x[b], y[b]); };
  if (same(0, 1)) return {3, {0, 2, 3}};
  if (same(0, 2)) return {0, {}};
  if (same(0, 3)) return {3, {0, 1, 2}};
  if (same(1, 2)) return {3, {0, 1, 3}};
  if (same(1, 3)) return {0, {}};
  if (same(2, 3)) return {3, {0, 1, 2}};
  return {};
}

bool solid4_written(const std::array<double, 4>& x, const std::array<double, 4>& y) {
  const SolidCorners c = reduce_solid4(x, y);
  // Reduction stops at one pair, so these three corners may still coincide.
  if (c.n == 3)
    return solid3_written(x[c.at[0]], y[c.at[0]], x[c.at[1]], y[c.at[1]], x[c.at[2]], y[c.at[2]]);
  return c.n == 4;
}

}  // namespace tx58::rules
