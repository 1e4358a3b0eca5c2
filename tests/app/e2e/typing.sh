#!/usr/bin/env bash
# End to end in an Indonesian locale, typing that must not go nowhere: while the receipt
# listing's preview is open, the first key the held-back grid refuses says why in a box (once);
# after the preview, a quantity typed with the keypad's decimal key is 2,5, not 25.
export LC_ALL=id_ID.UTF-8 LANG=id_ID.UTF-8   # "," is the decimal separator
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$cli" create "$work" --demo
start_program
menu "$entry_x" 1 747                       # Entry > Penerimaan Barang, two rows of the demo
xdotool key ctrl+Tab space                  # Save
wait_until "the listing" preview_open
xdotool windowfocus --sync "$wid"
xdotool key ctrl+End Down
xdotool type A
answer_box enter
xdotool type B
no_box || { echo "a second box for the second refused key"; exit 1; }
close_preview
wait_until "the entry table cleared down" rows_are tbpenerimaan_ "select count(*) from tbpenerimaan_" "0"
xdotool windowfocus --sync "$wid"
xdotool key Down
xdotool type K001
xdotool key Tab Tab Tab Tab
xdotool type 20/03/2026
xdotool key Tab 2 KP_Decimal 5 Tab 4 period 0 Down   # the main keyboard's "." is refused: 40
wait_until "the row posted" rows_are tbpenerimaan_ \
  "select \"Banyak Barang Masuk\", \"Harga\" from tbpenerimaan_" "2.5|40.0"
exit_program
echo "typing while the listing is open and the keypad's decimal key end to end"
