#!/usr/bin/env bash
# End to end on Windows (under Wine, on the virtual X server of the run): the installer run
# silently onto an empty folder of tables, the installed program started from its settings
# (no argument), a receipt typed and saved, the table files read back with the sqlite3 shell,
# the stock report written as PDF by the installed tool and read with pdftotext, and the
# uninstaller, after which nothing of the program is left. Run by scripts/test-windows:
#   installed.sh INSTALLER.exe   (WINEPREFIX set, DISPLAY set)
set -euo pipefail
installer=$1
source "$(dirname "${BASH_SOURCE[0]}")/../app/e2e/common.sh" unused unused
wine=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
drive_c="$WINEPREFIX/drive_c"
instdir="$drive_c/Program Files/Inventory"
settings=$(ls -d "$drive_c"/users/*/AppData/Roaming | head -1)/sarvanta/inventory.ini
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Inventory.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Inventory'
data_folder="Z:${work//\//\\}"   # Wine maps Z: to the root

"$wine" "$installer" /S "/DATAFOLDER=$data_folder"
/usr/lib/wine/wineserver -w
for file in "$instdir/inventory.exe" "$instdir/inventory-cli.exe" "$instdir/platforms/qwindows.dll" \
            "$instdir/uninstall.exe" "$start_menu" "$work/tbpersediaan.db" "$work/tbpengeluaran_.db"; do
  [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done
grep -qx "DataFolder=${work}" <(sed 's/\r$//; s|^DataFolder=Z:|DataFolder=|' "$settings") \
  || { echo "DataFolder not set in $settings:"; cat "$settings"; exit 1; }

# Started as the Start-menu entry starts it: no argument, the folder from the settings.
start_program() {
  (cd "$drive_c" && exec "$wine" "$instdir/inventory.exe") & pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
  geometry "$wid"
}
start_program
save_receipt
exit_program
expect_rows tbpersediaan 'select "Kode Barang", "Nama Barang", "Banyak Barang Masuk", "Stock Akhir" from tbpersediaan' \
  "A1|Kain|5.0|5.0"
expect_rows tbpenerimaan 'select "Kode Barang", "No.Faktur", "Tgl.Penerimaan", "Total Harga" from tbpenerimaan' \
  "A1|F1|2026-03-01|100.0"
expect_rows tbpenerimaan_ 'select count(*) from tbpenerimaan_' "0"

"$wine" "$instdir/inventory-cli.exe" report stock "$data_folder" --pdf "$data_folder\\stock.pdf"
pdftotext -layout "$work/stock.pdf" - | grep -q 'A1 *Kain' \
  || { echo "the stock report lacks the item:"; pdftotext -layout "$work/stock.pdf" -; exit 1; }

"$wine" "$instdir/uninstall.exe" /S
/usr/lib/wine/wineserver -w
for gone in "$instdir" "$start_menu" "$settings"; do
  [ ! -e "$gone" ] || { echo "left behind: $gone"; find "$gone" | head; exit 1; }
done
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || { echo "left behind: $uninstall_key"; exit 1; }
[ -f "$work/tbpersediaan.db" ] || { echo "the uninstaller removed the tables"; exit 1; }
echo "installed, posted a receipt, printed the stock and uninstalled under Wine"
