#!/usr/bin/env bash
# End to end, the preview by keyboard alone, with the print service down: the zoom keys change
# the picture, Print answers with the failure box, Ctrl+Shift+P opens the printer set-up and
# Esc cancels it, and Export PDF, reached by Shift+Tab from the pages and pressed with Space,
# writes the pages; Ctrl+S saves them, each under the name typed with its extension added.
export CUPS_SERVER=/nonexistent/cups.sock
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
command -v pdfinfo >/dev/null || { echo "pdfinfo missing: skipped"; exit 77; }
"$cli" create "$work" --demo
start_program
menu "$laporan_x" 3 762                     # Laporan > Persediaan, with Print
xdotool key ctrl+Tab Tab space              # navigator, Print, press
focus_preview
wait_until "the pages made" picture_settled
before=$(picture)
xdotool key ctrl+minus
wait_until "the whole page by Ctrl+-" eval '[ "$(picture)" != "$before" ]'
fit=$(picture)
xdotool key ctrl+0
wait_until "the real size by Ctrl+0" eval '[ "$(picture)" != "$fit" ]'
actual=$(picture)
xdotool key ctrl+plus
wait_until "the page's width by Ctrl++" eval '[ "$(picture)" != "$actual" ]'

xdotool key ctrl+p
answer_box enter Inventory "$pw"            # its words: tst_reportpreview
setup_open() { xdotool search --onlyvisible --name '^Printer setup$'; }
xdotool windowfocus --sync "$pw" key ctrl+shift+p
wait_until "the printer set-up" setup_open
xdotool windowfocus --sync "$(setup_open | head -1)"
xdotool key Escape                          # Cancel
wait_until "the set-up to close" eval '! setup_open'
focus_preview
# From the pages: Shift+Tab walks back over Close to Export PDF.
xdotool key shift+Tab shift+Tab space
wait_until "the file dialog" xdotool search --onlyvisible --name '^Export PDF$'
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Export PDF$' | head -1)"
xdotool type --delay 10 "stock"              # a name without its extension gets it
xdotool key Return
wait_until "the PDF" eval 'pdfinfo "$work/stock.pdf" 2>/dev/null | grep -q "Page size: *595"'
focus_preview
xdotool key ctrl+s
wait_until "the save dialog" xdotool search --onlyvisible --name '^Save$'
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Save$' | head -1)"
xdotool type --delay 10 "stock"
xdotool key Return
wait_until "the page file" test -s "$work/stock.pages"
close_preview
exit_program
echo "the preview worked by keyboard end to end"
