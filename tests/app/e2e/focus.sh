#!/usr/bin/env bash
# End to end, where the keyboard goes: the navigator keeps it when a press disables the focused
# button (First from the last row, then a second Space presses Next, not Print); the "Confirm"
# box and a failure box of one unbroken text are centred over the window and fit the screen;
# after each box the keys land in the grid again.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$cli" create "$work" --demo
start_program
menu "$laporan_x" 3 762                     # Laporan > Persediaan
click 250 42                                # the first row's "Banyak Barang Masuk"
xdotool key ctrl+End ctrl+Tab Left Left Left Left Left Left space space shift+Tab
xdotool type 77
xdotool key Return Up
wait_until "the second row's change posted" rows_are tbpersediaan \
  "select \"Banyak Barang Masuk\" from tbpersediaan where \"Kode Barang\" = 'B002'" "77.0"
no_preview || { echo "a preview opened: the focus left the navigator"; exit 1; }

xdotool key ctrl+Delete
answer_box escape Confirm
xdotool type 88
xdotool key Return Down
wait_until "the change typed after Confirm posted" rows_are tbpersediaan \
  "select \"Banyak Barang Masuk\" from tbpersediaan where \"Kode Barang\" = 'B001'" "88.0"

menu "$entry_x" 2 419                       # Entry > Pengeluaran Barang: a quantity of 400 characters
xdotool key ctrl+End Down
xdotool type K001
xdotool key Tab Tab Tab
xdotool type "$(printf '1e%.0s' $(seq 200))"
xdotool key Return
shot widebox
answer_box enter
xdotool key ctrl+a
xdotool type 3
xdotool key Down
wait_until "the issue row typed after the box" rows_are tbpengeluaran_ \
  "select count(*) from tbpengeluaran_ where \"Banyak Barang Keluar\" = 3" "1"
exit_program
echo "the keyboard's focus through the navigator and the boxes end to end"
