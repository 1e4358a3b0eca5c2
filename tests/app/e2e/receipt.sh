#!/usr/bin/env bash
# End to end: a receipt typed into the receipt entry grid of fresh tables, Save, the listing's
# preview closed with Esc, Exit; the stock, history and entry tables then hold the posting (files,
# or the test server's tables).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$cli" create "${store[@]}"
start_program
save_receipt
exit_program
expect_rows tbpersediaan 'select "Kode Barang", "Nama Barang", "Banyak Barang Masuk", "Banyak Barang Keluar",
                                 "Stock Akhir" from tbpersediaan' "A1|Kain|$(num 5)|$(num 0)|$(num 5)"
expect_rows tbpenerimaan 'select "Kode Barang", "Nama Barang", "No.Faktur", "Nama Suplier", "Tgl.Penerimaan",
                                 "Banyak Barang Masuk", "Harga", "Total Harga" from tbpenerimaan' \
  "A1|Kain|F1|Sup|2026-03-01|$(num 5)|$(num 20)|$(num 100)"
expect_rows tbpenerimaan_ 'select count(*) from tbpenerimaan_' "0"
echo "receipt posted end to end"
