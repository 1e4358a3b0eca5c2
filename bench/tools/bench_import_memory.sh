#!/usr/bin/env bash
# Peak memory of inventory-cli import as an administrator runs it, on real table files: a file
# of N receipt entry rows (the receipts of `generate`, exported) imported into a fresh folder,
# beside the import of its header alone; and the refusal of a line that holds one field of
# 200 MB. Prints the maximum resident set size that /usr/bin/time -v reports and the wall time
# of one run of each, at N = 10^4, 10^5, 10^6 (SIZES to change).
# Usage: bench/tools/bench_import_memory.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SIZES="${SIZES:-10000 100000 1000000}"
source "$top/bench/tools/shell-bench.sh"

# "peak MB | seconds" of one run of "$@", whatever its exit status.
peak() {
  /usr/bin/time -v "$@" > /dev/null 2> "$work/time.txt" || true
  awk -F': ' '/Maximum resident set size/ {kb = $2} /Elapsed \(wall clock\)/ {t = $2}
              END {printf "%8.1f MB | %8s", kb / 1024, t}' "$work/time.txt"
}
row() { printf "| %-34s | %8s | %s |\n" "$1" "$2" "$3"; }

printf "| %-34s | %8s | %11s | %8s |\n" "what" "rows" "peak RSS" "wall"
"$cli" create "$work/empty" > /dev/null
printf 'Kode Barang,Nama Barang,No.Faktur,Nama Suplier,Tgl.Penerimaan,Banyak Barang Masuk,Harga,Total Harga\r\n' > "$work/header.csv"
row "import of the header alone" 0 "$(peak "$cli" import receipt-entries "$work/empty" "$work/header.csv")"
for n in "${sizes[@]}"; do
  "$cli" generate "$work/src$n" --items 100 --receipts "$n" --issues 0 > /dev/null
  "$cli" export receipts "$work/src$n" "$work/receipts$n.csv" > /dev/null
  rm -rf "$work/dst"; "$cli" create "$work/dst" > /dev/null
  row "import receipt-entries ($(du -m "$work/receipts$n.csv" | cut -f1) MB)" "$n" \
      "$(peak "$cli" import receipt-entries "$work/dst" "$work/receipts$n.csv")"
  rm -rf "$work/src$n" "$work/receipts$n.csv"
done
{ printf 'Kode Barang,Nama Barang\nK001,'; head -c 200000000 /dev/zero | tr '\0' x; printf '\n'; } > "$work/long.csv"
row "refusal of one 200 MB field" 1 "$(peak "$cli" import stock "$work/empty" "$work/long.csv")"
