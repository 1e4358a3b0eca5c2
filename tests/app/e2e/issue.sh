#!/usr/bin/env bash
# End to end, by keyboard alone: an issue row added below the demo's two entry rows, Save
# reached by Ctrl+Tab and pressed with Space, the listing closed, Exit; the history and stock
# files then hold all three issues and the entry file is cleared down.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$cli" create "$work" --demo
start_program
menu "$entry_x" 2 419                       # Entry > Pengeluaran Barang; its grid has the focus
xdotool key ctrl+End Down
for cell in K001 'Kain Katun Putih' 05/03/2026 30; do
  xdotool type --delay 20 "$cell"
  xdotool key Tab
done
xdotool key Up ctrl+Tab space               # post the row, leave the grid for Save, press it
close_preview
exit_program
expect_rows tbpengeluaran "select count(*) from tbpengeluaran" "13"
expect_rows tbpengeluaran "select * from tbpengeluaran where \"Tgl Barang Keluar\" = '2026-03-05'" \
  "K001|Kain Katun Putih|2026-03-05|30.0"
expect_rows tbpersediaan "select * from tbpersediaan where \"Kode Barang\" in ('B002', 'K001', 'K005')" \
  "B002|Benang Polyester|150.0|75.0|75.0
K001|Kain Katun Putih|450.0|250.0|200.0
K005|Kain Rayon Motif|140.0|20.0|120.0"
expect_rows tbpengeluaran_ "select count(*) from tbpengeluaran_" "0"
echo "issues posted end to end"
