#!/usr/bin/env bash
# End-to-end benchmark of the runner: generated plans of 10^4, 10^5 and 10^6
# entities, read, extracted and written by tx58-run of the build folder
# $BENCH_BUILD (relative to the project or absolute; default build/native).
# Prints wall time (best of 3), MB/s of input and peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BENCH_BUILD:-build/native}
[[ $bin = /* ]] || bin="$root/$bin"
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
[ -f "$bin/build.ninja" ] || (cd "$root" && cmake --preset native -B "$bin" >/dev/null)
cmake --build "$bin" --target tx58-run bench-make_drawing >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-10s %8s %9s %8s %9s %10s %6s\n' entities "MB in" "wall s" "MB/s" points "peak MB" "xIn"
for n in 10000 100000 1000000; do
  "$bin/bench-make_drawing" "$n" "$work/in.txt" >/dev/null
  size=$(stat -c %s "$work/in.txt")
  best=""; peak=0
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$work/t" "$bin/tx58-run" -o "$work/out.txt" "$work/in.txt" 2>"$work/err"
    read -r wall kb <"$work/t"
    if [ -z "$best" ] || awk "BEGIN{exit !($wall < $best)}"; then best=$wall; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  points=$(sed -E 's/^([0-9]+) points.*/\1/' "$work/err")
  awk -v n="$n" -v s="$size" -v w="$best" -v k="$peak" -v p="$points" 'BEGIN{
    mb=s/1e6; pk=k/1024; printf "%-10d %8.1f %9.3f %8.0f %9d %10.1f %6.2f\n", n, mb, w, (w>0?mb/w:0), p, pk, pk/(s/1048576) }'
done
