#!/usr/bin/env bash
# The five tables moved between a folder and a database through inventory-cli as an
# administrator runs it: a generated folder of N receipt and N issue history rows copied into
# an empty schema of a throw-away local server (tests/server/test-server.sh, over its socket),
# then the schema copied back out into a fresh folder. Prints the median of RUNS runs (default
# 3) of each at N = 10^3, 10^4, 10^5 (SIZES to change), and the cost per row copied.
# Usage: bench/tools/bench_copy.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
label_width=24
source "$top/bench/tools/shell-bench.sh"
server="$work/server"
trap '"$top/tests/server/test-server.sh" stop "$server"; rm -rf "$work"' EXIT
"$top/tests/server/test-server.sh" start "$server"
conninfo=$(cat "$server/conninfo")
schema="$conninfo options='-csearch_path=bench'"
fresh_schema() { psql -q "$conninfo" -c 'DROP SCHEMA IF EXISTS bench CASCADE' -c 'CREATE SCHEMA bench' 2>/dev/null; }

header
for n in "${sizes[@]}"; do
  "$cli" generate "$work/src$n" --items 100 --receipts "$n" --issues "$n" > /dev/null
  rows=$((100 + 2 * n))
  in_ms=$(for _ in $(seq "$runs"); do
    fresh_schema
    ms "$cli" copy "$work/src$n" --server "$schema"
  done | median)
  line "copy DIR --server" "$rows" "$in_ms"
  out_ms=$(for _ in $(seq "$runs"); do
    rm -rf "$work/back"
    ms "$cli" copy --server "$schema" "$work/back"
  done | median)
  line "copy --server DIR" "$rows" "$out_ms"
done
