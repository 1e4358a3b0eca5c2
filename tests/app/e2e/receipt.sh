#!/usr/bin/env bash
# End to end: a receipt typed into the receipt entry grid of fresh tables, Save, the listing's
# preview closed with Esc, Exit; the stock, history and entry tables then hold the posting (files,
# or the test server's tables).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$cli" create "${store[@]}"
start_program
menu "$entry_x" 1 747                       # Entry > Penerimaan Barang; its grid has the focus
xdotool key Down                            # the empty table's first row
for cell in A1 Kain F1 Sup 01/03/2026 5 20; do
  xdotool type --delay 20 "$cell"
  xdotool key Tab
done
click $((177 + 37)) $((menu_bar + 121 + 12)) # Save
close_preview
exit_program
expect_rows tbpersediaan 'select "Kode Barang", "Nama Barang", "Banyak Barang Masuk", "Banyak Barang Keluar",
                                 "Stock Akhir" from tbpersediaan' "A1|Kain|$(num 5)|$(num 0)|$(num 5)"
expect_rows tbpenerimaan 'select "Kode Barang", "Nama Barang", "No.Faktur", "Nama Suplier", "Tgl.Penerimaan",
                                 "Banyak Barang Masuk", "Harga", "Total Harga" from tbpenerimaan' \
  "A1|Kain|F1|Sup|2026-03-01|$(num 5)|$(num 20)|$(num 100)"
expect_rows tbpenerimaan_ 'select count(*) from tbpenerimaan_' "0"
echo "receipt posted end to end"
