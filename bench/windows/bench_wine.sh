#!/usr/bin/env bash
# The Windows build beside the Linux one, in the same run: the installer's size, the start of
# the program under Wine to its first window (against the Linux program on the same X server),
# and a Save of 2,000 receipt rows by the tool (`post receipts`) under Wine against Linux.
# bench_wine.sh [LINUX-BUILD [WINDOWS-BUILD]] (defaults build/ and build-windows/, both built;
# scripts/test-windows has made build-windows/wine); run on an X server (xvfb-run -a).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
linux=${1:-$top/build} windows=${2:-$top/build-windows}
source "$top/bench/tools/shell-bench.sh" "$linux"
export WINEPREFIX="$windows/wine" WINEDEBUG=-all
wine_run=("$top/scripts/windows/wine-run" "$(ls -d "${XDG_CACHE_HOME:-$HOME/.cache}"/inventory-windows/*/bin | head -1)")
rows=2000
label_width=44
echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
installer=$(ls "$windows"/inventory-setup-*.exe)
echo "installer: $(basename "$installer"), $(( $(stat -c %s "$installer") / 1024 )) KiB"

# The entry rows as a CSV the tool imports; the same file for both.
csv="$work/receipts.csv"
{ echo 'Kode Barang,Nama Barang,No.Faktur,Nama Suplier,Tgl.Penerimaan,Banyak Barang Masuk,Harga'
  for i in $(seq $rows); do echo "B$((i % 200)),Kain $((i % 200)),F$i,Sup,2026-03-01,5,20"; done; } > "$csv"
save_ms() { # tool...: a fresh folder, the rows imported, then the timed Save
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
linux_save=$(for _ in $(seq "$runs"); do save_ms "$cli"; done | median)
wine_save=$(for _ in $(seq "$runs"); do save_ms "${wine_run[@]}" "$windows/tools/inventory-cli.exe"; done | median)
line "Save of receipt rows, Linux" $rows "$linux_save"
line "Save of receipt rows, Wine" $rows "$wine_save"
linux_start=$(for _ in $(seq "$runs"); do start_ms "$linux/app/inventory" "$tables"; done | median)
wine_start=$(for _ in $(seq "$runs"); do start_ms "${wine_run[@]}" "$windows/app/inventory.exe" "Z:${tables//\//\\}"; done | median)
line "start to the first window, Linux" 1 "$linux_start"
line "start to the first window, Wine" 1 "$wine_start"
awk -v w="$wine_save" -v l="$linux_save" -v ws="$wine_start" -v ls="$linux_start" \
  'BEGIN { printf "Wine / Linux: Save %.2f, start %.2f\n", w / l, ws / ls }'
