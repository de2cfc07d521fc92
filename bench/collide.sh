#!/usr/bin/env bash
# Hostile coordinates against random ones: plain lines of 10^4, 10^5 and 10^6
# entities whose end points all aim at one slot of the point index
# (bench-make_drawing --collide, aimed at its hash with a zero secret, as
# anyone reading the source could aim them), and the same lines with x drawn
# at random from the same range (--scatter). Both run through tx58-run of the
# build folder $BENCH_BUILD (default build/native). Prints wall time (best of
# 3) and peak memory of each, and how much longer the aimed file took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BENCH_BUILD:-build/native}
[[ $bin = /* ]] || bin="$root/$bin"
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
cmake --build "$bin" --target tx58-run bench-make_drawing >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall time of three runs and the highest peak, as "seconds MB".
best_of_3() {
  local best="" peak=0 wall kb
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$work/t" "$bin/tx58-run" -o "$work/out.txt" "$1" 2>"$work/err"
    read -r wall kb <"$work/t"
    if [ -z "$best" ] || awk "BEGIN{exit !($wall < $best)}"; then best=$wall; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$best $((peak / 1024))"
}

printf '%-10s %9s %10s %10s %10s %10s %8s\n' entities points "aimed s" "aimed MB" "random s" "random MB" "aimed/random"
for n in 10000 100000 1000000; do
  "$bin/bench-make_drawing" --collide "$n" "$work/aimed.txt" >/dev/null
  "$bin/bench-make_drawing" --scatter "$n" "$work/random.txt" >/dev/null
  read -r aimed aimed_mb < <(best_of_3 "$work/aimed.txt")
  points=$(sed -E 's/^([0-9]+) points.*/\1/' "$work/err")
  read -r random random_mb < <(best_of_3 "$work/random.txt")
  awk -v n="$n" -v p="$points" -v a="$aimed" -v am="$aimed_mb" -v r="$random" -v rm="$random_mb" 'BEGIN{
    printf "%-10d %9d %10.3f %10d %10.3f %10d %8.2f\n", n, p, a, am, r, rm, (r > 0 ? a / r : 0) }'
done
