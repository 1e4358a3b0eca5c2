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

named() { xdotool search --onlyvisible --name "^$1\$" | head -1; }
# ends_in_failure_box ARGUMENTS...: the start-up failure box, OK by Enter, then exit code 1.
ends_in_failure_box() {
  (cd "$HOME" && exec "$inventory" "$@") & pid=$!
  wait_until "the start-up failure box" named "Application Error"
  xdotool windowfocus --sync "$(named "Application Error")" key Return
  local code=0; wait "$pid" || code=$?; pid=
  [ "$code" -eq 1 ] || { echo "the failed start ended with $code"; exit 1; }
}
ends_in_failure_box
mkdir -p "${settings%/*}"
printf '[General]\nDataFolder=%s\n' "$work/typo" > "$settings"
ends_in_failure_box --choose-folder
rm "$settings"

(cd "$HOME" && exec "$inventory" --choose-folder) & pid=$!
wait_until "the folder dialog" named "Choose the folder of tables"
xdotool windowfocus --sync "$(named "Choose the folder of tables")"
xdotool type --delay 20 "$HOME/Persediaan/"
xdotool key Return
wait_until "the question about the tables" box_open
shot tables
tables_box=$(box_open | head -1)
xdotool windowfocus --sync "$tables_box" key alt+d
another_box() { [ "$(box_open | head -1)" != "$tables_box" ]; }
wait_until "the question about DataFolder" another_box
xdotool windowfocus --sync "$(box_open | head -1)" key Return
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
geometry "$wid"
xprop -id "$wid" _NET_WM_ICON | grep -q ' = ' || { echo "the window has no icon"; exit 1; }
grep -qx "DataFolder=$HOME/Persediaan" "$settings" || { echo "not remembered: $(cat "$settings")"; exit 1; }
[ "$(sqlite3 -batch "$HOME/Persediaan/tbpersediaan.db" "select count(*) > 0 from tbpersediaan")" = 1 ] \
  || { echo "no demo stock in the new folder"; exit 1; }
exit_program

(cd "$HOME" && exec "$inventory" --choose-folder) & pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
geometry "$wid"
exit_program
echo "a first start from the desktop menu end to end"
