#!/usr/bin/env bash
# End to end: the stock report printed from the stock view through its preview, reached by
# keyboard (Ctrl+Tab to the navigator, Tab to Print, Space), exported as PDF from the preview
# with Ctrl+E and the file dialog, and read back with pdftotext.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
command -v pdftotext >/dev/null || { echo "pdftotext missing: skipped"; exit 77; }
"$cli" create "$work" --demo
start_program
menu "$laporan_x" 3 762                     # Laporan > Persediaan, with Print
xdotool key ctrl+Tab Tab space              # navigator, Print, press
pdf_has() { pdftotext -layout "$1" - | grep -q "$2"; }
# A page file is written as the run makes pages: the export is repeated until it holds the
# report's last item.
for try in $(seq 10); do
  focus_preview
  xdotool key ctrl+e
  wait_until "the file dialog" xdotool search --onlyvisible --name '^Export PDF$'
  xdotool type --delay 10 "$work/stock$try.pdf"
  xdotool key Return
  wait_until "the PDF" pdftotext "$work/stock$try.pdf" /dev/null
  pdf_has "$work/stock$try.pdf" P002 && break
done
pdf=$work/stock$try.pdf
for text in 'K001 *Kain Katun Putih *450 *220 *230' 'P002 *Kanji Tekstil *50 *0 *50'; do
  pdf_has "$pdf" "$text" || { echo "the PDF lacks [$text]:"; pdftotext -layout "$pdf" -; exit 1; }
done
close_preview
exit_program
echo "stock report printed through the preview to PDF"
