#!/usr/bin/env bash
# End-to-end benchmark of the runner: generated plans of 10^4 to 10^7 entities
# (BENCH_SIZES to choose), read, extracted and written by `tx58-run -o` of the
# build folder $BENCH_BUILD (relative to the project or absolute; default
# build/native), each run paired with bench-floor (reading, splitting and
# parsing every number of the same file on one core). The two alternate
# BENCH_RUNS times (default 5), so that both meet the same load.
# Prints the runner's median wall time, its CPU time (user + system), its
# peak resident memory (also as a multiple of the input), the floor's median
# wall time, and the median of the pairs' runner / floor ratios.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BENCH_BUILD:-build/native}
[[ $bin = /* ]] || bin="$root/$bin"
runs=${BENCH_RUNS:-5}
sizes=${BENCH_SIZES:-10000 100000 1000000 10000000}
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
[ -f "$bin/build.ninja" ] || (cd "$root" && cmake --preset native -B "$bin" >/dev/null)
cmake --build "$bin" --target tx58-run bench-make_drawing bench-floor >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -g | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
printf '%-9s %7s %8s %7s %9s %8s %6s %8s %7s\n' \
  entities "MB in" "wall s" "cpu s" points "peak MiB" "xIn" "floor s" "x floor"
for n in $sizes; do
  "$bin/bench-make_drawing" "$n" "$work/in.txt" >/dev/null
  size=$(stat -c %s "$work/in.txt")
  : >"$work/walls"; : >"$work/cpus"; : >"$work/floors"; : >"$work/ratios"; peak=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e' -o "$work/f" "$bin/bench-floor" "$work/in.txt" >/dev/null
    /usr/bin/time -f '%e %U %S %M' -o "$work/t" \
      "$bin/tx58-run" -o "$work/out.txt" "$work/in.txt" 2>"$work/err"
    read -r floor <"$work/f"
    read -r wall user sys kb <"$work/t"
    echo "$wall" >>"$work/walls"
    echo "$floor" >>"$work/floors"
    awk -v u="$user" -v s="$sys" 'BEGIN{print u+s}' >>"$work/cpus"
    # A floor below the clock's 10 ms gives no ratio.
    awk -v w="$wall" -v f="$floor" 'BEGIN{if (f>0) print w/f}' >>"$work/ratios"
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  ratio=-
  [ -s "$work/ratios" ] && ratio=$(median <"$work/ratios")
  points=$(sed -E 's/^([0-9]+) points.*/\1/' "$work/err")
  awk -v n="$n" -v s="$size" -v w="$(median <"$work/walls")" -v c="$(median <"$work/cpus")" \
      -v k="$peak" -v p="$points" -v f="$(median <"$work/floors")" \
      -v r="$ratio" 'BEGIN{
    pk=k/1024; printf "%-9d %7.1f %8.3f %7.2f %9d %8.1f %6.2f %8.3f %7s\n",
      n, s/1e6, w, c, p, pk, pk*1048576/s, f, (r == "-" ? r : sprintf("%.2f", r)) }'
done
