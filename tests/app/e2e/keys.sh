#!/usr/bin/env bash
# End to end, the clerk's keys: each failure box is centred over the main window, and what is
# typed after it lands in the cell the grid shows (a refused date in the receipt entry grid, OK
# by Enter; a refused number in the stock grid, OK by a click, then Esc); the navigator keeps the
# focus when the pressed button is disabled; and on a desktop of 192 DPI the window is twice as
# large.
export LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8   # dates typed month first
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$cli" create "$work" --demo
start_program
banner_width=$WIDTH banner_height=$HEIGHT

menu "$entry_x" 1 747                       # Entry > Penerimaan Barang: the grid on its first row
xdotool key Down
xdotool type K001
xdotool key Tab Tab Tab Tab
xdotool type 13/20/2026
xdotool key Tab
answer_box enter
xdotool key ctrl+a
xdotool type 03/20/2026
xdotool key Tab
xdotool type 5
xdotool key Tab
xdotool type 20
xdotool key Down
wait_until "the mended row posted" rows_are tbpenerimaan_ "select * from tbpenerimaan_ where rowid = 2" \
  "K001|Benang Rayon|F-0116|PT. Indo Rayon|2026-03-20|5.0|20.0|100.0|"

menu "$laporan_x" 3 762                     # Laporan > Persediaan: the stock grid on its first row
xdotool key Right Right
xdotool type 1e
xdotool key Return
answer_box click
xdotool key Escape Escape Down
xdotool type 7
xdotool key Return Up
wait_until "the stock row posted" rows_are tbpersediaan "select * from tbpersediaan where \"Kode Barang\" = 'B002'" \
  "B002|Benang Polyester|7.0|40.0|110.0"
expect_rows tbpersediaan "select * from tbpersediaan where \"Kode Barang\" = 'B001'" "B001|Benang Katun 30s|300.0|190.0|110.0"

# Navigator: Ctrl+Tab reaches "Next" (the first buttons are disabled), Right goes to "Last",
# Space moves to the last row and disables it: the focus goes to "Insert", whose Space inserts
# a row before the last one; Shift+Tab goes back to the grid, which takes the new row's code.
xdotool key ctrl+Tab Right space space shift+Tab Home
xdotool type Z9
xdotool key Down
wait_until "the inserted row posted" rows_are tbpersediaan "select count(*) from tbpersediaan where \"Kode Barang\" = 'Z9'" "1"
no_preview || { echo "a preview opened: the focus left the navigator"; exit 1; }
shot keys
exit_program

echo "Xft.dpi: 192" | xrdb -nocpp -merge
start_program
[ "$WIDTH" -eq $((2 * banner_width)) ] && [ "$HEIGHT" -eq $((2 * banner_height)) ] \
  || { echo "at 192 DPI the window is ${WIDTH}x$HEIGHT, not twice ${banner_width}x$banner_height"; exit 1; }
scale=2
menu "$entry_x" 2 419                       # every place twice as far: Entry > Pengeluaran Barang
exit_program
echo "keys after failure boxes, the navigator's focus and 192 DPI end to end"
