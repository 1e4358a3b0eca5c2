#!/usr/bin/env bash
# The Windows build beside the Linux one, in the same run: the installer's size, the start of
# the program under Wine to its first window (against the Linux program on the same X server),
# and a Save of receipt rows by the tool (`post receipts`) under Wine against Linux, at 500,
# 2,000 and 8,000 rows (SIZES).
# bench_wine.sh [LINUX-BUILD [WINDOWS-BUILD]] (defaults build/ and build-windows/, both built;
# scripts/test-windows has made build-windows/wine); run on an X server (xvfb-run -a).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
linux=${1:-$top/build} windows=${2:-$top/build-windows}
SIZES=${SIZES:-500 2000 8000}
source "$top/bench/tools/shell-bench.sh" "$linux"
export WINEPREFIX="$windows/wine" WINEDEBUG=-all
source "$top/scripts/windows/setup.sh"   # $prefix: the libraries the Windows build was made with
wine_run=("$top/scripts/windows/wine-run" "$prefix/bin")
label_width=44
echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
installer=$(ls "$windows"/inventory-setup-*.exe)
echo "installer: $(basename "$installer"), $(( $(stat -c %s "$installer") / 1024 )) KiB"

# The entry rows as a CSV the tool imports; the same file for both.
csv="$work/receipts.csv"
receipts() { # rows
  { echo 'Kode Barang,Nama Barang,No.Faktur,Nama Suplier,Tgl.Penerimaan,Banyak Barang Masuk,Harga'
    for i in $(seq "$1"); do echo "B$((i % 200)),Kain $((i % 200)),F$i,Sup,2026-03-01,5,20"; done; } > "$csv"
}
save_ms() { # tool...: a fresh folder, the rows of $csv imported, then the timed Save
  local dir="$work/save" native
  rm -rf "$dir"; mkdir "$dir"
  native=$dir; [ "$1" != "$cli" ] && native="Z:${dir//\//\\}"
  "$@" create "$native" > /dev/null
  "$@" import receipt-entries "$native" "$( [ "$1" = "$cli" ] && echo "$csv" || echo "Z:${csv//\//\\}")" > /dev/null
  ms "$@" post receipts "$native"
}
start_ms() { # program...: until its window is shown, then it is ended
  local t0 t1 pid
  t0=$(date +%s%N)
  "$@" > /dev/null 2>&1 & pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' > /dev/null
  t1=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $(((t1 - t0) / 1000000))
}
tables="$work/tables"
mkdir -p "$tables"; "$cli" create "$tables" --demo > /dev/null
header
ratios=()
for rows in "${sizes[@]}"; do
  receipts "$rows"
  linux_save=$(for _ in $(seq "$runs"); do save_ms "$cli"; done | median)
  wine_save=$(for _ in $(seq "$runs"); do save_ms "${wine_run[@]}" "$windows/tools/inventory-cli.exe"; done | median)
  line "Save of receipt rows, Linux" "$rows" "$linux_save"
  line "Save of receipt rows, Wine" "$rows" "$wine_save"
  ratios+=("$rows rows $(awk -v w="$wine_save" -v l="$linux_save" 'BEGIN { printf "%.2f", w / l }')")
done
linux_start=$(for _ in $(seq "$runs"); do start_ms "$linux/app/inventory" "$tables"; done | median)
wine_start=$(for _ in $(seq "$runs"); do start_ms "${wine_run[@]}" "$windows/app/inventory.exe" "Z:${tables//\//\\}"; done | median)
line "start to the first window, Linux" 1 "$linux_start"
line "start to the first window, Wine" 1 "$wine_start"
echo "Wine / Linux, Save: $(IFS=,; echo "${ratios[*]}" | sed 's/,/, /g')"
awk -v ws="$wine_start" -v ls="$linux_start" 'BEGIN { printf "Wine / Linux, start: %.2f\n", ws / ls }'
