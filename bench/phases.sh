#!/usr/bin/env bash
# The dialog's path beside the floor: bench-phases of the build folder
# $BENCH_BUILD (default build/native) on a generated plan of BENCH_SIZE
# entities (default 10^6), paired BENCH_RUNS times (default 5) with bench-floor
# on one core, with every core and pinned to two (taskset -c 0,1). Prints the
# medians of the read (before the dialog shows), of the work after OK (the
# points and the save), the peak, and each phase over the floor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BENCH_BUILD:-build/native}
[[ $bin = /* ]] || bin="$root/$bin"
runs=${BENCH_RUNS:-5}
n=${BENCH_SIZE:-1000000}
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
cmake --build "$bin" --target bench-phases bench-make_drawing bench-floor >/dev/null
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -g | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
"$bin/bench-make_drawing" "$n" "$work/in.txt" >/dev/null
size=$(stat -c %s "$work/in.txt")
printf '%-5s %7s %7s %7s %8s %7s %7s %7s\n' cores "MB in" "read s" "OK s" "peak MiB" \
  "floor s" "read x" "OK x"
for pin in all two; do
  pinned=(taskset -c "0-$((cores - 1))")
  [ "$pin" = two ] && pinned=(taskset -c 0,1)
  : >"$work/reads"; : >"$work/oks"; : >"$work/floors"; : >"$work/rr"; : >"$work/or"; peak=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e' -o "$work/f" taskset -c 0 "$bin/bench-floor" "$work/in.txt" >/dev/null
    "${pinned[@]}" "$bin/bench-phases" "$work/in.txt" "$work/out.txt" >"$work/p"
    read -r floor <"$work/f"
    read_s=$(awk '$1 == "read" {print $2}' "$work/p")
    ok_s=$(awk '$1 == "extract" {e=$2} $1 == "write" {w=$2} END{print e + w}' "$work/p")
    pk=$(awk '$1 == "write" {print $4}' "$work/p")
    echo "$floor" >>"$work/floors"; echo "$read_s" >>"$work/reads"; echo "$ok_s" >>"$work/oks"
    awk -v a="$read_s" -v f="$floor" 'BEGIN{if (f>0) print a/f}' >>"$work/rr"
    awk -v a="$ok_s" -v f="$floor" 'BEGIN{if (f>0) print a/f}' >>"$work/or"
    peak=$(awk -v a="$peak" -v b="$pk" 'BEGIN{print (b > a ? b : a)}')
  done
  label=$cores
  [ "$pin" = two ] && label=2
  printf '%-5s %7.1f %7.3f %7.3f %8.1f %7.3f %7.2f %7.2f\n' "$label" \
    "$(awk -v s="$size" 'BEGIN{print s/1e6}')" "$(median <"$work/reads")" \
    "$(median <"$work/oks")" "$peak" "$(median <"$work/floors")" "$(median <"$work/rr")" \
    "$(median <"$work/or")"
done
