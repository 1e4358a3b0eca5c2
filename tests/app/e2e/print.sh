#!/usr/bin/env bash
# End to end through a print queue of the run's own, by keyboard alone and without pointing a
# window at the keys: the preview takes the keys when it opens and gives them back when it
# closes; the printer set-up, worked by Tab, Up, Space and Enter, turns the stock report's printed page
# to landscape with three copies; each job's title in the queue is its report's printed title,
# and the receipt listing printed after it is still portrait.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
command -v pdfinfo >/dev/null || { echo "pdfinfo missing: skipped"; exit 77; }
start_print_service Kantor
"$cli" create "$work" --demo
start_program
menu "$laporan_x" 3 762                     # Laporan > Persediaan, with Print
xdotool key ctrl+Tab Tab space              # navigator, Print, press

# print_preview TITLE SIZE: the preview open now, once its run has made every page, printed with
# Ctrl+P; the queue's next job is titled TITLE and its page is SIZE points.
job=0
print_preview() {
  wait_until "the preview" preview_open
  pw=$(preview_open | head -1)
  wait_until "the keys on the preview to print" has_keys "$pw"
  wait_until "the pages made" picture_settled
  xdotool key ctrl+p
  job=$((job + 1))
  wait_until "job $job printed" eval '[ -n "$(printed_title $job)" ] && [ -s "$work/printed/$job" ]'
  [ "$(printed_title $job)" = "$1" ] || { echo "job $job is titled [$(printed_title $job)], not [$1]"; exit 1; }
  local size; size=$(pdfinfo "$work/printed/$job" | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p')
  [ "$size" = "$2" ] || { echo "job $job's page is $size points, not $2"; exit 1; }
  wait_until "the keys back on the preview after printing" has_keys "$pw"
}

wait_until "the preview" preview_open
pw=$(preview_open | head -1)
wait_until "the pages made" picture_settled
setup_open() { xdotool search --onlyvisible --name '^Printer setup$'; }
wait_until "the keys on the preview for the set-up" has_keys "$pw"
xdotool key ctrl+shift+p
wait_until "the printer set-up" setup_open
wait_until "the keys on the set-up" has_keys "$(setup_open | head -1)"
# Once round the eight stops, over OK and Cancel, back to the printer; then the copies, up twice
# to 3; Portrait, Landscape, Space; Enter is OK still.
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab Tab
xdotool key --delay 50 Tab Up Up Tab Tab space Return
wait_until "the set-up to close" eval '! setup_open'
print_preview "Laporan Persediaan Barang" "842 x 595"
wait_until "job 1 asking for 3 copies" eval '[ "$(job_copies 1)" = 3 ]'   # the service writes it soon after
xdotool key Escape
wait_until "the preview to close" no_preview
wait_until "the keys back on the main window" has_keys "$wid"

menu "$entry_x" 1 747                       # Entry > Penerimaan Barang, two rows of the demo
xdotool key ctrl+Tab space                  # Save: the listing
print_preview "Laporan Penerimaan Barang" "595 x 842"
xdotool key Escape
wait_until "the preview to close" no_preview
wait_until "the keys back on the main window" has_keys "$wid"
wait_until "the entry table cleared down" rows_are tbpenerimaan_ "select count(*) from tbpenerimaan_" "0"
exit_program
echo "printed through a print queue by keyboard alone"
