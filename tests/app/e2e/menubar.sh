#!/usr/bin/env bash
# End to end, the menu bar by keyboard alone, the pointer away from the window: F10 and the
# arrows reach Laporan > Persediaan, a lone Alt and the first letters reach Laporan >
# Pengeluaran, Esc leaves the bar with the keys back in the grid, and Alt, E, Enter is Exit.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$cli" create "$work" --demo
start_program
xdotool mousemove 1270 1010
xdotool key F10 Right Down Down Down Return
wait_until "the stock view by F10 and the arrows" window_width_is 762
xdotool key alt
xdotool key l p Return                       # the menu opens on its first item: p selects the next
wait_until "the issue history view by Alt and letters" window_width_is 614
xdotool key F10
shot menubar
xdotool key Escape ctrl+End Down
xdotool type Z9
xdotool key Down
wait_until "the row typed after the bar was left" rows_are tbpengeluaran \
  "select count(*) from tbpengeluaran where \"Kode Barang\" = 'Z9'" "1"
xdotool key alt e Return                     # Entry is selected: e goes on to Exit
timeout 30 tail --pid="$pid" -f /dev/null
wait "$pid" || { echo "program ended with $?"; exit 1; }
pid=
echo "the menu bar worked by keyboard end to end"
