#!/usr/bin/env bash
# How long until the main window is on the screen: the program started directly, against
# scripts/run when nothing needs building (its second run). Each start is timed from the
# command to the window being mapped on a virtual X server, then the program is ended; prints
# the median of RUNS starts (default 21) of each and their ratio.
# Usage: bench/start/bench_start.sh   (from anywhere; builds nothing itself)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs="${RUNS:-21}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/scripts/run" "$work/tables" --version > /dev/null 2>&1 || true # brings the build up to date
"$top/build/tools/inventory-cli" create "$work/tables" --demo > /dev/null

# Milliseconds from starting "$@" to its window being visible.
start_ms() {
  local t0 t1 pid
  t0=$(date +%s%N)
  "$@" > /dev/null 2>> "$work/stderr" & pid=$!
  # Polled every 10 ms: xdotool's own --sync waits half a second between looks.
  for _ in $(seq 3000); do
    xdotool search --onlyvisible --name '^Form1$' > /dev/null 2>&1 && break
    sleep 0.01
  done
  t1=$(date +%s%N)
  kill "$pid" 2>/dev/null || echo "a start ended by itself" >> "$work/stderr"
  wait "$pid" 2>/dev/null || true
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# Interleaved, so that both see the same load of the machine.
: > "$work/direct"; : > "$work/script"
for _ in $(seq "$runs"); do
  start_ms "$top/build/app/inventory" "$work/tables" >> "$work/direct"
  start_ms "$top/scripts/run" "$work/tables" >> "$work/script"
done
sort -u "$work/stderr" >&2
direct=$(median < "$work/direct")
script=$(median < "$work/script")
echo "window shown, median of $runs starts: program directly $direct ms, scripts/run $script ms," \
     "ratio $(awk -v a="$script" -v b="$direct" 'BEGIN {printf "%.2f", a / b}')"
