#include "exchange/detail/entity_rules.h"

#include "geometry/geometry.h"
#include "text/number.h"

namespace tx58::rules {

std::u16string dim_length_text(double lx1, double ly1, double lx2, double ly2) {
  const long double len = PointDistance(lx1, ly1, lx2, ly2);
  const long double rounded = std::trunc(len / kEps + 0.5L) * kEps;
  return FloatToText(static_cast<double>(rounded));
}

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

}  // namespace tx58::rules
