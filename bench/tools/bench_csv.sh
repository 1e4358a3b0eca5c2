#!/usr/bin/env bash
# CSV export and import through inventory-cli as an administrator runs them, on real table
# files: N receipt history rows exported, the file imported into the receipt entry table of a
# fresh folder, and N stock rows exported and imported as new stock (each code sought first).
# Prints the median of RUNS runs (default 3) of each at N = 10^3, 10^4, 10^5 (SIZES to change),
# and the cost per row.
# Usage: bench/tools/bench_csv.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli="${1:-$top/build}/tools/inventory-cli"
runs="${RUNS:-3}"
sizes=(${SIZES:-1000 10000 100000})
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds of one run of "$@".
ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" > /dev/null
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
line() { printf '| %-38s | %7s | %8s ms | %6.1f us |\n' "$1" "$2" "$3" "$(awk -v t="$3" -v n="$2" 'BEGIN {print t * 1000 / n}')"; }

printf '| %-38s | %7s | %11s | %9s |\n' "what" "rows" "median" "per row"
for n in "${sizes[@]}"; do
  "$cli" generate "$work/src$n" --items "$n" --receipts "$n" --issues 0 > /dev/null
  for kind in receipts stock; do
    export_ms=$(for _ in $(seq "$runs"); do ms "$cli" export "$kind" "$work/src$n" "$work/$kind$n.csv"; done | median)
    line "export $kind" "$n" "$export_ms"
    target=$([ "$kind" = receipts ] && echo receipt-entries || echo stock)
    import_ms=$(for r in $(seq "$runs"); do
      rm -rf "$work/dst"; "$cli" create "$work/dst" > /dev/null
      ms "$cli" import "$target" "$work/dst" "$work/$kind$n.csv"
    done | median)
    line "import $target" "$n" "$import_ms"
  done
done
