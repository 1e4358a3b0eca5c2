#!/usr/bin/env bash
# End to end, a first start: wrong arguments refused with the usage hint even without a display;
# a plain start in a folder without tables and a mistyped DataFolder both end in the start-up
# failure box with exit code 1; the desktop entry's start asks for a folder, makes the demo
# stock in a new one, remembers it, and opens it again without asking; the window has its icon.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME/Persediaan" "$XDG_CONFIG_HOME"
settings=$XDG_CONFIG_HOME/sarvanta/inventory.conf

for wrong in --bogus /nonexistent; do
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$inventory" "$wrong" 2>"$work/err" || code=$?
  [ "$code" -eq 2 ] && grep -q "Try 'inventory --help'" "$work/err" \
    || { echo "inventory $wrong without a display: exit $code, $(cat "$work/err")"; exit 1; }
done

# window NAME: the first visible window of that name, once there is one. A search that meets a
# window closing at that moment (a frame a window manager takes away) is tried again.
window() {
  local w
  for _ in $(seq 300); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
  echo "timed out waiting for the window $1" >&2
  return 1
}
# ends_in_failure_box ARGUMENTS...: the start-up failure box, OK by Enter, then exit code 1.
ends_in_failure_box() {
  (cd "$HOME" && exec "$inventory" "$@") & pid=$!
  xdotool windowfocus --sync "$(window "Application Error")" key Return
  local code=0; wait "$pid" || code=$?; pid=
  [ "$code" -eq 1 ] || { echo "the failed start ended with $code"; exit 1; }
}
ends_in_failure_box
mkdir -p "${settings%/*}"
printf '[General]\nDataFolder=%s\n' "$work/typo" > "$settings"
ends_in_failure_box --choose-folder
rm "$settings"

(cd "$HOME" && exec "$inventory" --choose-folder) & pid=$!
xdotool windowfocus --sync "$(window "Choose the folder of tables")"
xdotool type --delay 20 "$HOME/Persediaan/"
xdotool key Return
tables_box=$(window Inventory)
shot tables
xdotool windowfocus --sync "$tables_box" key alt+d
another_box() { local b; b=$(window Inventory) && [ "$b" != "$tables_box" ]; }
wait_until "the question about DataFolder" another_box
xdotool windowfocus --sync "$(window Inventory)" key Return
wid=$(window Form1)
geometry "$wid"
# The window is looked up afresh: the one first found may be replaced as the window settles.
icon_set() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Form1$'); do
    xprop -id "$w" _NET_WM_ICON 2>/dev/null | grep -q ' = ' && return 0
  done
  return 1
}
wait_until "the window's icon" icon_set
grep -qx "DataFolder=$HOME/Persediaan" "$settings" || { echo "not remembered: $(cat "$settings")"; exit 1; }
[ "$(sqlite3 -batch "$HOME/Persediaan/tbpersediaan.db" "select count(*) > 0 from tbpersediaan")" = 1 ] \
  || { echo "no demo stock in the new folder"; exit 1; }
exit_program

(cd "$HOME" && exec "$inventory" --choose-folder) & pid=$!
wid=$(window Form1)
geometry "$wid"
exit_program
echo "a first start from the desktop menu end to end"
