#!/usr/bin/env bash
# Hostile inputs against ordinary ones, through tx58-run of the build folder
# $BENCH_BUILD (relative to the project or absolute; default build/native).
# First the point index: plain lines of 10^4, 10^5 and 10^6 entities whose end
# points all aim at one slot of the index (bench-make_drawing --collide, aimed
# at its hash with a zero secret, as anyone reading the source could aim
# them), beside the same lines with x drawn at random from the same range
# (--scatter). Then one file of 10^6 records per table a file can load
# (bench-make_hostile), beside 10^6 plain lines. Last, files of 64 MB and
# more built to be held: one solid repeated, solids each a little off the
# last, short texts; their peak against the input in the runner and in the
# whole read the dialog makes. Wall time is the best of 3, memory the peak.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BENCH_BUILD:-build/native}
[[ $bin = /* ]] || bin="$root/$bin"
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
cmake --build "$bin" --target tx58-run bench-make_drawing bench-make_hostile >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "seconds MB" of tx58-run on $1: best wall time of three runs, highest peak.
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

echo "Point index: end points aimed at one slot, and random ones"
printf '%-10s %9s %9s %9s %9s %9s %7s\n' entities points "aimed s" "aimed MB" "random s" \
  "random MB" ratio
for n in 10000 100000 1000000; do
  "$bin/bench-make_drawing" --collide "$n" "$work/aimed.txt" >/dev/null
  "$bin/bench-make_drawing" --scatter "$n" "$work/random.txt" >/dev/null
  read -r aimed aimed_mb < <(best_of_3 "$work/aimed.txt")
  points=$(sed -E 's/^([0-9]+) points.*/\1/' "$work/err")
  read -r random random_mb < <(best_of_3 "$work/random.txt")
  awk -v n="$n" -v p="$points" -v a="$aimed" -v am="$aimed_mb" -v r="$random" -v rm="$random_mb" \
    'BEGIN{ printf "%-10d %9d %9.2f %9d %9.2f %9d %7.2f\n", n, p, a, am, r, rm, (r > 0 ? a / r : 0) }'
done

echo
echo "Tables: 10^6 records each"
printf '%-8s %9s %9s %9s\n' kind "MB in" "wall s" "peak MB"
for kind in plain font names curves sizes rules points solid near texts; do
  "$bin/bench-make_hostile" "$kind" 1000000 "$work/in.txt" >/dev/null
  size=$(stat -c %s "$work/in.txt")
  read -r wall mb < <(best_of_3 "$work/in.txt")
  awk -v k="$kind" -v s="$size" -v w="$wall" -v m="$mb" \
    'BEGIN{ printf "%-8s %9.1f %9.2f %9d\n", k, s / 1e6, w, m }'
done

echo
echo "Crafted for memory: peak against the input, the runner and the whole read"
echo "(--summary reads the file as the dialog does)"
printf '%-8s %9s %9s %9s %9s %9s %9s\n' kind records "MB in" "wall s" "peak MB" "x in" \
  "whole x"
for case_ in solid:4000000 near:1000000 texts:6000000; do
  kind=${case_%%:*} records=${case_##*:}
  "$bin/bench-make_hostile" "$kind" "$records" "$work/in.txt" >/dev/null
  size=$(stat -c %s "$work/in.txt")
  read -r wall mb < <(best_of_3 "$work/in.txt")
  /usr/bin/time -f '%M' -o "$work/t" "$bin/tx58-run" --summary "$work/in.txt" >/dev/null
  read -r whole_kb <"$work/t"
  awk -v k="$kind" -v r="$records" -v s="$size" -v w="$wall" -v m="$mb" -v wk="$whole_kb" \
    'BEGIN{ printf "%-8s %9d %9.1f %9.2f %9d %9.2f %9.2f\n", k, r, s / 1e6, w, m,
            m * 1048576 / s, wk * 1024 / s }'
done
