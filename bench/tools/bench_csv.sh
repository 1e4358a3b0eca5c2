#!/usr/bin/env bash
# CSV and workbook export and import through inventory-cli as an administrator runs them, on
# real table files: N receipt history rows exported, the file imported into the receipt entry
# table of a fresh folder, and N stock rows exported and imported as new stock (each code sought
# first), each as a CSV file and as a workbook (.xlsx), the CSV run the workbook's baseline.
# Prints the median of RUNS runs (default 3) of each at N = 10^3, 10^4, 10^5 (SIZES to change),
# and the cost per row.
# Usage: bench/tools/bench_csv.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
label_width=38
source "$top/bench/tools/shell-bench.sh"

header
for n in "${sizes[@]}"; do
  "$cli" generate "$work/src$n" --items "$n" --receipts "$n" --issues 0 > /dev/null
  for kind in receipts stock; do
    for ending in csv xlsx; do
      file="$work/$kind$n.$ending"
      export_ms=$(for _ in $(seq "$runs"); do ms "$cli" export "$kind" "$work/src$n" "$file"; done | median)
      line "export $kind .$ending" "$n" "$export_ms"
      target=$([ "$kind" = receipts ] && echo receipt-entries || echo stock)
      import_ms=$(for r in $(seq "$runs"); do
        rm -rf "$work/dst"; "$cli" create "$work/dst" > /dev/null
        ms "$cli" import "$target" "$work/dst" "$file"
      done | median)
      line "import $target .$ending" "$n" "$import_ms"
    done
  done
done
