#!/usr/bin/env bash
# End-to-end benchmark of the runner: generated plans of 10^4 to 10^7 entities
# (BENCH_SIZES to choose), read, extracted and written by `tx58-run -o` of the
# build folder $BENCH_BUILD (relative to the project or absolute; default
# build/native), each run paired with bench-floor (reading, splitting and
# parsing every number of the same file on one core). The two alternate
# BENCH_RUNS times (default 5), so that both meet the same load; each size is
# run with every core and again pinned to two (taskset -c 0,1; the floor
# runs on one core either way). BENCH_RUNNER names another tx58-run to
# measure in its place (an older build, say).
# Prints per size and cores the runner's median wall time, its median CPU
# time (user + system), its peak resident memory (also as a multiple of the
# input), the floor's median wall time and CPU time, and the medians of the
# pairs' runner / floor ratios of wall and of CPU time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BENCH_BUILD:-build/native}
[[ $bin = /* ]] || bin="$root/$bin"
runs=${BENCH_RUNS:-5}
sizes=${BENCH_SIZES:-10000 100000 1000000 10000000}
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
[ -f "$bin/build.ninja" ] || (cd "$root" && cmake --preset native -B "$bin" >/dev/null)
cmake --build "$bin" --target tx58-run bench-make_drawing bench-floor >/dev/null
runner=${BENCH_RUNNER:-$bin/tx58-run}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -g | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
printf '%-9s %5s %7s %8s %7s %9s %8s %6s %8s %7s %7s %7s\n' \
  entities cores "MB in" "wall s" "cpu s" points "peak MiB" "xIn" "floor s" "fl cpu" \
  "x floor" "cpu x"
for n in $sizes; do
  "$bin/bench-make_drawing" "$n" "$work/in.txt" >/dev/null
  size=$(stat -c %s "$work/in.txt")
  for pin in all two; do
    pinned=(taskset -c "0-$((cores - 1))")
    [ "$pin" = two ] && pinned=(taskset -c 0,1)
    : >"$work/walls"; : >"$work/cpus"; : >"$work/floors"; : >"$work/fcpus"
    : >"$work/ratios"; : >"$work/cratios"; peak=0
    for _ in $(seq "$runs"); do
      /usr/bin/time -f '%e %U %S' -o "$work/f" taskset -c 0 "$bin/bench-floor" "$work/in.txt" \
        >/dev/null
      /usr/bin/time -f '%e %U %S %M' -o "$work/t" \
        "${pinned[@]}" "$runner" -o "$work/out.txt" "$work/in.txt" 2>"$work/err"
      read -r floor fuser fsys <"$work/f"
      read -r wall user sys kb <"$work/t"
      echo "$wall" >>"$work/walls"
      echo "$floor" >>"$work/floors"
      awk -v u="$user" -v s="$sys" 'BEGIN{print u+s}' >>"$work/cpus"
      awk -v u="$fuser" -v s="$fsys" 'BEGIN{print u+s}' >>"$work/fcpus"
      # A floor below the clock's 10 ms gives no ratio.
      awk -v w="$wall" -v f="$floor" 'BEGIN{if (f>0) print w/f}' >>"$work/ratios"
      awk -v u="$user" -v s="$sys" -v a="$fuser" -v b="$fsys" \
        'BEGIN{if (a+b>0) print (u+s)/(a+b)}' >>"$work/cratios"
      [ "$kb" -gt "$peak" ] && peak=$kb
    done
    ratio=-; cratio=-
    [ -s "$work/ratios" ] && ratio=$(median <"$work/ratios")
    [ -s "$work/cratios" ] && cratio=$(median <"$work/cratios")
    points=$(sed -E 's/^([0-9]+) points.*/\1/' "$work/err")
    label=$cores
    [ "$pin" = two ] && label=2
    awk -v n="$n" -v k2="$label" -v s="$size" -v w="$(median <"$work/walls")" \
        -v c="$(median <"$work/cpus")" -v k="$peak" -v p="$points" \
        -v f="$(median <"$work/floors")" -v fc="$(median <"$work/fcpus")" \
        -v r="$ratio" -v cr="$cratio" 'BEGIN{
      pk=k/1024; printf "%-9d %5s %7.1f %8.3f %7.2f %9d %8.1f %6.2f %8.3f %7.2f %7s %7s\n",
        n, k2, s/1e6, w, c, p, pk, pk*1048576/s, f, fc,
        (r == "-" ? r : sprintf("%.2f", r)), (cr == "-" ? cr : sprintf("%.2f", cr)) }'
  done
done
