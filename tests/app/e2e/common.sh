# Sourced by the end-to-end runs: the real program on a fresh folder of tables under a virtual
# X server, driven by xdotool, its table files read with the sqlite3 shell. Every step waits on
# something the program shows or writes, never for a fixed time. When INVENTORY_TEST_SERVER
# names the run's test server, the tables are a fresh schema of its database instead, read
# with psql.
# With E2E_WM=openbox the run goes on under that window manager, else on the plain X server.
# Arguments of every run: the inventory program, inventory-cli.
set -euo pipefail
inventory=$1 cli=$2
for tool in xdotool xwininfo sqlite3 xwd; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
export LC_ALL=${LC_ALL:-en_GB.UTF-8} LANG=${LANG:-en_GB.UTF-8}   # dates typed day first
work=$(mktemp -d)
pid=
wm_pid=
cups_pid=
conninfo=
store=("$work")   # the program's and the tool's argument for the tables
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; [ -n "$cups_pid" ] && kill "$cups_pid" 2>/dev/null && wait "$cups_pid"; rm -rf "$work"; [ -z "$conninfo" ] || psql -q "$server" -c "DROP SCHEMA $schema CASCADE"' EXIT
if [ -n "${INVENTORY_TEST_SERVER:-}" ]; then
  command -v psql >/dev/null || { echo "psql missing: skipped"; exit 77; }
  server=$(cat "$INVENTORY_TEST_SERVER/conninfo")
  schema=e2e_$$_$RANDOM
  psql -q "$server" -c "CREATE SCHEMA $schema"
  conninfo="$server options='-csearch_path=$schema'"
  store=(--server "$conninfo")
fi

# Places in the window at 96 DPI, in the substitute face: the menu bar's height and the
# centres of its three items.
menu_bar=18 entry_x=22 laporan_x=66 exit_x=108
scale=1

# wait_until WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds (30 s at most).
wait_until() {
  local what=$1; shift
  for _ in $(seq 300); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "timed out waiting for $what"
  shot "timeout"
  exit 1
}

# Pictures of the program's visible windows, kept where E2E_SHOTS names a folder, for a person
# to look at.
shot() {
  [ -n "${E2E_SHOTS:-}" ] || return 0
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xwd -id "$w" -silent > "$E2E_SHOTS/$1-$w.xwd" 2>/dev/null || true
  done
}

if [ -n "${E2E_WM:-}" ]; then
  command -v "$E2E_WM" >/dev/null || { echo "$E2E_WM missing: skipped"; exit 77; }
  "$E2E_WM" >/dev/null 2>&1 & wm_pid=$!
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
  wait_until "the window manager" wm_running
fi

start_program() {
  (cd "$work" && exec "$inventory" "${store[@]}") & pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
  geometry "$wid"
}

# geometry WINDOW: X, Y, WIDTH, HEIGHT of its client area on the screen (xdotool's own figures
# are off by the frame under a window manager).
geometry() {
  local info; info=$(xwininfo -id "$1")
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}

window_width_is() { geometry "$wid"; [ "$WIDTH" -eq "$1" ]; }

# click X Y: a click at a place of the window, in the layout's pixels.
click() { xdotool mousemove $((X + $1 * scale)) $((Y + $2 * scale)) click 1; }

# menu ITEM_X DOWNS VIEW_WIDTH: opens a menu, picks its DOWNS-th item and waits for the view.
menu() {
  click "$1" 9
  xdotool key --delay 20 $(printf 'Down %.0s' $(seq "$2")) Return
  wait_until "the view $3 pixels wide" window_width_is $(($3 * scale))
}

# has_keys WINDOW: whether the window has the keyboard, as the X server sees it.
has_keys() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

preview_open() { xdotool search --onlyvisible --name '^Print Preview$'; }
# The preview's picture, and whether it has stopped changing (its run has made every page).
picture() { xwd -id "$pw" -silent | md5sum; }
picture_settled() { local a; a=$(picture); sleep 0.2; [ "$a" = "$(picture)" ]; }
no_preview() { ! preview_open; }
# The preview, once shown, with the keyboard focus.
focus_preview() {
  wait_until "the preview" preview_open
  pw=$(preview_open | head -1)
  xdotool windowfocus --sync "$pw"
}
close_preview() {
  focus_preview
  xdotool key Escape
  wait_until "the preview to close" no_preview
}

# The boxes: the failure box is captioned with the program's title, the delete confirmation
# "Confirm".
box_open() { xdotool search --onlyvisible --name "^${1:-Inventory}\$"; }
no_box() { ! box_open "$@"; }
# answer_box enter|click|escape [CAPTION [OWNER]]: waits for the box, checks that it is centred
# over its window (the main window unless OWNER is given) and keeps a margin of 16 pixels inside
# the screen, and answers it: OK by the Enter key or by a click, Cancel by Esc.
answer_box() {
  local caption=${2:-Inventory} owner=${3:-$wid}
  wait_until "the box $caption" box_open "$caption"
  local box; box=$(box_open "$caption" | head -1)
  geometry "$box"
  BOX_X=$X BOX_Y=$Y BOX_WIDTH=$WIDTH BOX_HEIGHT=$HEIGHT
  geometry "$owner"
  local dx=$((BOX_X + BOX_WIDTH / 2 - X - WIDTH / 2)) dy=$((BOX_Y + BOX_HEIGHT / 2 - Y - HEIGHT / 2))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] \
    || { echo "the box $caption is ${dx},${dy} pixels off the main window's centre"; exit 1; }
  local screen_width; screen_width=$(xwininfo -root | sed -n 's/.*Width: *//p')
  [ "$BOX_X" -ge 16 ] && [ $((BOX_X + BOX_WIDTH)) -le $((screen_width - 16)) ] \
    || { echo "the box $caption spans x $BOX_X to $((BOX_X + BOX_WIDTH)) of $screen_width"; exit 1; }
  geometry "$wid"   # the main window's place again, for the clicks that follow
  case $1 in
    enter) xdotool windowfocus --sync "$box" key Return ;;
    escape) xdotool windowfocus --sync "$box" key Escape ;;
    click) xdotool mousemove $((BOX_X + BOX_WIDTH - 50 * scale)) $((BOX_Y + BOX_HEIGHT - 24 * scale)) click 1 ;;
  esac
  wait_until "the box $caption to close" no_box "$caption"
}

# One receipt (A1 Kain, invoice F1 from Sup, 01/03/2026, 5 at 20) typed into the receipt entry
# grid of empty tables and saved, the listing's preview closed.
save_receipt() {
  menu "$entry_x" 1 747                       # Entry > Penerimaan Barang; its grid has the focus
  xdotool key Down                            # the empty table's first row
  local cell
  for cell in A1 Kain F1 Sup 01/03/2026 5 20; do
    xdotool type --delay 20 "$cell"
    xdotool key Tab
  done
  click $((177 + 37)) $((menu_bar + 121 + 12)) # Save
  close_preview
}

exit_program() {
  click "$exit_x" 9
  timeout 30 tail --pid="$pid" -f /dev/null
  wait "$pid" || { echo "program ended with $?"; exit 1; }
  pid=
}

# start_print_service QUEUE: a print service of the run's own on a socket in the work folder,
# which the program finds through CUPS_SERVER, with one queue, the default, that keeps each
# job's document as it was sent, in $work/printed/JOB-ID; its page log names each job's title.
start_print_service() {
  [ "$(id -u)" -eq 0 ] || { echo "the print service needs root here: skipped"; exit 77; }
  command -v cupsd >/dev/null && command -v lpadmin >/dev/null || { echo "cupsd missing: skipped"; exit 77; }
  [ -x /usr/lib/cups/daemon/cups-exec ] || { echo "cups-exec missing: skipped"; exit 77; }
  local c=$work/cups
  mkdir -p "$c/spool" "$c/cache" "$c/state" "$c/bin/backend" "$work/printed"
  ln -s /usr/lib/cups/daemon "$c/bin/daemon"   # the service starts its backends through cups-exec
  printf '%s\n' "Listen $c/cups.sock" "LogLevel warn" "Browsing No" "WebInterface No" \
    "<Location />" "Allow all" "</Location>" "<Policy default>" "<Limit All>" "Allow all" "</Limit>" "</Policy>" \
    > "$c/cupsd.conf"
  printf '%s\n' "ServerRoot $c" "ServerBin $c/bin" "RequestRoot $c/spool" "TempDir $c/spool" "CacheDir $c/cache" \
    "StateDir $c/state" "ErrorLog $c/error_log" "PageLog $c/page_log" "AccessLog $c/access_log" > "$c/cups-files.conf"
  # A backend owned by root and closed to others runs as root; it writes where its address says.
  printf '%s\n' '#!/bin/sh' '[ $# -eq 0 ] && { echo "direct keep \"Unknown\" \"Keep each job\""; exit 0; }' \
    'if [ -n "$6" ]; then cat "$6"; else cat; fi > "${DEVICE_URI#keep:}/$1"' > "$c/bin/backend/keep"
  chmod 700 "$c/bin/backend/keep"
  cupsd -f -c "$c/cupsd.conf" -s "$c/cups-files.conf" & cups_pid=$!
  export CUPS_SERVER=$c/cups.sock
  scheduler_up() { LC_ALL=C lpstat -r 2>/dev/null | grep -qx "scheduler is running"; }
  wait_until "the print service" scheduler_up
  # A raw queue, so that what the program sent is what the test reads (the service warns that
  # raw queues are deprecated, which is all it says when it succeeds).
  local said
  said=$(lpadmin -p "$1" -E -v "keep:$work/printed" -m raw 2>&1) || { echo "$said"; exit 1; }
  lpadmin -d "$1"
}
# job_copies JOB-ID: the copies the job asked for, from its control file, which holds the job's
# attributes as the print protocol sends them: a name, a two-byte length, a four-byte number.
job_copies() {
  local file; file=$work/cups/spool/c$(printf '%05d' "$1")
  local at; at=$(grep -obUa copies "$file" 2>/dev/null | head -1 | cut -d: -f1)
  [ -n "$at" ] || return 0
  od -An -tu4 --endian=big -j $((at + 8)) -N4 "$file" | tr -d ' '
}
# printed_title JOB-ID: the title the print service logged for the job, once it has printed.
printed_title() { sed -n "s/^[^ ]* [^ ]* $1 \[[^]]*\] total [0-9]* - [^ ]* \(.*\) [^ ]* [^ ]*\$/\1/p" "$work/cups/page_log" 2>/dev/null; }

# sql TABLE QUERY: the query's rows, fields joined by "|", from the table's file (or the server).
sql() {
  if [ -n "$conninfo" ]; then
    psql -X -q -A -t -F '|' "$conninfo" -c "$2"
  else
    sqlite3 -batch -noheader "$work/$1.db" "$2"
  fi
}
# A whole number as the engine prints a double: 5.0 from a file, 5 from the server.
num() { if [ -n "$conninfo" ]; then echo "$1"; else echo "$1.0"; fi; }
rows_are() { [ "$(sql "$1" "$2")" = "$3" ]; }
expect_rows() {
  local got; got=$(sql "$1" "$2")
  [ "$got" = "$3" ] || { echo "$1: expected [$3], got [$got]"; exit 1; }
}
