#!/usr/bin/env bash
# End to end under a virtual X server: the real program on fresh tables, a receipt typed into
# the receipt entry grid, Save, the listing's preview closed with Esc, Exit; then the files are
# read back. Arguments: the inventory program, inventory-cli, tabledump.
set -euo pipefail
inventory=$1 cli=$2 dump=$3
command -v xdotool >/dev/null || { echo "xdotool missing: skipped"; exit 77; }
export LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8   # dates typed day first
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$cli" create "$work"

cd "$work"
"$inventory" & pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"   # X, Y of the window (no window manager)
menu=18                                               # menu bar height above the client area
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }

click 18 9                                  # Entry
xdotool key Down Return                     # Penerimaan Barang
# The window takes the view's size once the view is shown; a loaded machine may take a while.
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$WIDTH" -eq 747 ] && break
  sleep 0.2
done
[ "$WIDTH" -eq 747 ] || { echo "receipt entry view not shown (width $WIDTH)"; exit 1; }

click 60 $((menu + 28))                     # first cell of the empty grid
for cell in A1 Kain F1 Sup 01/03/2026 5 20; do
  xdotool type --delay 30 "$cell"
  xdotool key Tab
done
click $((177 + 37)) $((menu + 121 + 12))    # Save

pw=$(timeout 20 xdotool search --sync --onlyvisible --name '^Print Preview$' | head -1)
sleep 1
xdotool windowfocus --sync "$pw" key Escape
sleep 0.5
click 114 9                                 # Exit
timeout 20 tail --pid="$pid" -f /dev/null
wait "$pid" || { echo "program ended with $?"; exit 1; }

expect() {
  local got; got=$("$dump" "$work" "$1")
  [ "$got" = "$2" ] || { echo "$1: expected [$2], got [$got]"; exit 1; }
}
expect tbpersediaan "A1|Kain|5|0|5"
expect tbpenerimaan "A1|Kain|F1|Sup|01/03/2026|5|20|100"
expect tbpenerimaan_ ""
echo "receipt posted end to end"
