#!/usr/bin/env bash
# Peak memory of inventory-cli import as an administrator runs it, on real table files: a file
# of N receipt entry rows (the receipts of `generate`, exported as CSV and as a workbook)
# imported into a fresh folder, beside the import of its header alone; and the refusals of a
# line that holds one field of 200 MB and of a workbook whose sheet unpacks to 1.1 GB of blanks. Prints the maximum resident set size that /usr/bin/time -v reports and the wall time
# of one run of each, at N = 10^4, 10^5, 10^6 (SIZES to change).
# Usage: bench/tools/bench_import_memory.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SIZES="${SIZES:-10000 100000 1000000}"
source "$top/bench/tools/shell-bench.sh"

# "peak MB | seconds" of one run of "$@", whatever its exit status.
peak() {
  /usr/bin/time -v "$@" > /dev/null 2> "$work/time.txt" || true
  awk -F': ' '/Maximum resident set size/ {kb = $2} /Elapsed \(wall clock\)/ {t = $2}
              END {printf "%8.1f MB | %8s", kb / 1024, t}' "$work/time.txt"
}
row() { printf "| %-40s | %8s | %s |\n" "$1" "$2" "$3"; }

printf "| %-40s | %8s | %11s | %8s |\n" "what" "rows" "peak RSS" "wall"
"$cli" create "$work/empty" > /dev/null
printf 'Kode Barang,Nama Barang,No.Faktur,Nama Suplier,Tgl.Penerimaan,Banyak Barang Masuk,Harga,Total Harga\r\n' > "$work/header.csv"
row "import of the header alone" 0 "$(peak "$cli" import receipt-entries "$work/empty" "$work/header.csv")"
for n in "${sizes[@]}"; do
  "$cli" generate "$work/src$n" --items 100 --receipts "$n" --issues 0 > /dev/null
  for ending in csv xlsx; do
    "$cli" export receipts "$work/src$n" "$work/receipts$n.$ending" > /dev/null
    rm -rf "$work/dst"; "$cli" create "$work/dst" > /dev/null
    row "import receipt-entries .$ending ($(du -m "$work/receipts$n.$ending" | cut -f1) MB)" "$n" \
        "$(peak "$cli" import receipt-entries "$work/dst" "$work/receipts$n.$ending")"
    rm -f "$work/receipts$n.$ending"
  done
  rm -rf "$work/src$n"
done
{ printf 'Kode Barang,Nama Barang\nK001,'; head -c 200000000 /dev/zero | tr '\0' x; printf '\n'; } > "$work/long.csv"
row "refusal of one 200 MB field" 1 "$(peak "$cli" import stock "$work/empty" "$work/long.csv")"
# A workbook of a few megabytes whose sheet unpacks to 1.1 GB of blanks, a comment after every
# 512 KiB of them (so that the bound of the whole sheet refuses it, not that of a run of text),
# and whose archive says the sheet is 1000 bytes: the count as it unpacks refuses it.
/usr/bin/python3 - "$work/bomb.xlsx" <<'PYTHON'
import struct, sys, zipfile
rels = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
kind = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
head = b'<worksheet><sheetData><row r="1"><c t="inlineStr"><is><t>Kode Barang</t></is></c></row>'
block, blocks, tail = b' ' * (1 << 19) + b'<!---->', 2200, b'</sheetData></worksheet>'
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('_rels/.rels', rels + f'<Relationship Id="r1" Type="{kind}officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr('xl/workbook.xml', f'<workbook xmlns:r="{kind[:-1]}"><sheets><sheet name="S" sheetId="1" r:id="r1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', rels + f'<Relationship Id="r1" Type="{kind}worksheet" Target="sheet.xml"/></Relationships>')
    with z.open('xl/sheet.xml', 'w') as sheet:
        sheet.write(head)
        for _ in range(blocks):
            sheet.write(block)
        sheet.write(tail)
size = struct.pack('<I', len(head) + blocks * len(block) + len(tail))
data = open(sys.argv[1], 'rb').read().replace(size, struct.pack('<I', 1000))
open(sys.argv[1], 'wb').write(data)
PYTHON
row "refusal of a 1.1 GB sheet ($(du -m "$work/bomb.xlsx" | cut -f1) MB packed)" 1 \
    "$(peak "$cli" import stock "$work/empty" "$work/bomb.xlsx")"
