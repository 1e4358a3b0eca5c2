#!/usr/bin/env bash
# Under Wine, on the desktop CTest gave it: the program takes its title from its own file as it is
# named on the disk. A copy named INVENTORY.EXE, and one named gudang.v2.exe, each started on
# the demo tables, shows a refused date in a box captioned "Inventory", "Gudang". Run by CTest
# in a Windows build:   title.sh WINE-RUN DLLDIR INVENTORY.exe INVENTORY-CLI.exe
set -euo pipefail
wine_run=("$1" "$2") program=$3
source "$(dirname "$1")/desktop.sh"   # xdotool works on the test's desktop, as the program does
source "$(dirname "${BASH_SOURCE[0]}")/../app/e2e/common.sh" "$program" "$4"
native() { echo "Z:${1//\//\\}"; }   # Wine maps Z: to the root
"${wine_run[@]}" "$cli" create "$(native "$work/tables")" --demo >/dev/null

for name in INVENTORY.EXE:Inventory gudang.v2.exe:Gudang; do
  file=${name%%:*} title=${name#*:}
  mkdir "$work/$title"
  cp "$program" "$work/$title/$file"
  (cd "$work" && exec "${wine_run[@]}" "$work/$title/$file" "$(native "$work/tables")") & pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
  geometry "$wid"
  menu "$entry_x" 1 747                     # Entry > Penerimaan Barang: the grid on its first row
  xdotool key Down
  xdotool type K001
  xdotool key Tab Tab Tab Tab
  xdotool type 13/20/2026                   # no month 13 or 20 in any order
  xdotool key Tab
  answer_box enter "$title"
  xdotool key Escape Escape
  exit_program
done
echo "the program file's name gives the title under Wine"
