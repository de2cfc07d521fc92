#!/usr/bin/env bash
# The runner's picture of the 10^6-entity plan of bench/runner.sh: size and
# time of tx58-run --preview (best of 3, alone and with -o), and how long
# headless Chromium takes to open it and take a screenshot.
#   bench/preview.sh [ENTITIES]   (build folder $BENCH_BUILD, default build/native)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BENCH_BUILD:-build/native}
[[ $bin = /* ]] || bin="$root/$bin"
n=${1:-1000000}
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null
[ -f "$bin/build.ninja" ] || (cd "$root" && cmake --preset native -B "$bin" >/dev/null)
cmake --build "$bin" --target tx58-run bench-make_drawing >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/bench-make_drawing" "$n" "$work/in.txt" >/dev/null
best() {  # best wall time and peak memory of 3 runs of "$@"
  local b="" peak=0 wall kb
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$work/t" "$@" 2>/dev/null
    read -r wall kb <"$work/t"
    if [ -z "$b" ] || awk "BEGIN{exit !($wall < $b)}"; then b=$wall; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$b s, peak $((peak / 1024)) MiB"
}
echo "input: $n entities, $(stat -c %s "$work/in.txt") bytes"
echo "--preview alone: $(best "$bin/tx58-run" -q --preview "$work/p.svg" "$work/in.txt")"
echo "--preview with -o: $(best "$bin/tx58-run" -q --preview "$work/p.svg" -o "$work/out.txt" "$work/in.txt")"
echo "-o alone: $(best "$bin/tx58-run" -q -o "$work/out.txt" "$work/in.txt")"
echo "picture: $(stat -c %s "$work/p.svg") bytes, $(grep -c '<path' "$work/p.svg") paths, $(grep -c '<text' "$work/p.svg") texts"
start=$(date +%s.%N)
timeout 600 chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
  --user-data-dir="$work/profile" --window-size=1200,1200 --screenshot="$work/p.png" \
  "file://$work/p.svg" >/dev/null 2>&1 || true
end=$(date +%s.%N)
if [ -s "$work/p.png" ]; then
  echo "chromium: screenshot after $(awk "BEGIN{printf \"%.1f\", $end - $start}") s"
  cp "$work/p.png" "$root/build/screenshots/preview-bench.png" 2>/dev/null || true
else
  echo "chromium: no screenshot within 600 s"
fi
