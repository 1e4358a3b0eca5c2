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
newest_pdf() { ls -t "$work"/*.pdf 2>/dev/null | head -1 || true; }
# The dialog opens in the program's folder, where a short name keeps its completer out of the
# way. The preview exports the pages its run has made so far, and a loaded machine may drop a
# typed key: the export is repeated until the newest PDF holds the report's last item.
pdf=
for try in $(seq 10); do
  focus_preview
  xdotool key ctrl+e
  wait_until "the file dialog" xdotool search --onlyvisible --name '^Export PDF$'
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Export PDF$' | head -1)"
  xdotool type --delay 10 "stock$try.pdf"
  xdotool key Return
  wait_until "the file dialog to close" eval '! xdotool search --onlyvisible --name "^Export PDF$"'
  for _ in $(seq 50); do   # five seconds for the file, then the export is tried again
    pdf=$(newest_pdf)
    [ -n "$pdf" ] && pdftotext "$pdf" /dev/null 2>/dev/null && break
    sleep 0.1
  done
  [ -n "$pdf" ] && pdf_has "$pdf" P002 && break
done
[ -n "$pdf" ] || { echo "no export wrote a PDF"; shot nopdf; exit 1; }
for text in 'K001 *Kain Katun Putih *450 *220 *230' 'P002 *Kanji Tekstil *50 *0 *50'; do
  pdf_has "$pdf" "$text" || { echo "the PDF lacks [$text]:"; pdftotext -layout "$pdf" -; exit 1; }
done
close_preview
exit_program
echo "stock report printed through the preview to PDF"
