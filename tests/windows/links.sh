#!/usr/bin/env bash
# Under Wine: a link or junction where the Linux build refuses a link is refused here too, with
# the same words, and links among the folders above are followed. Wine 8 makes no reparse point
# of its own (CreateSymbolicLinkW answers success and makes nothing, mklink /J fails), but shows
# a Unix link to a folder to Windows programs as a reparse point; a Unix link to a file it shows
# as the file itself, so the links here lead to folders. Run by CTest in a Windows build:
#   links.sh WINE-RUN DLLDIR INVENTORY-CLI.exe
set -euo pipefail
export LC_ALL=C.UTF-8   # no locale's words in these messages, and no warning of a missing one
cli=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
native() { echo "Z:${1//\//\\}"; }   # Wine maps Z: to the root
# expect_failure MESSAGE ARGS...: the tool's message and exit status 1.
expect_failure() {
  local message=$1 status=0 err; shift
  err=$("${cli[@]}" "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 1 ] && [ "${err%$'\r'}" = "$message" ] \
    || { echo "inventory-cli $*: expected [$message] and 1, got [$err] and $status"; exit 1; }
}
untouched() { [ -z "$(ls -A "$work/elsewhere")" ] || { echo "written through the link: $(ls "$work/elsewhere")"; exit 1; }; }
mkdir "$work/elsewhere"
"${cli[@]}" create "$(native "$work/tables")" --demo >/dev/null

# The stock table's side file a link: the rows cannot be locked, so nothing is posted.
rm -f "$work/tables/tbpersediaan.lck"
ln -s "$work/elsewhere" "$work/tables/tbpersediaan.lck"
err=$("${cli[@]}" post receipts "$(native "$work/tables")" 2>&1 >/dev/null) && { echo "posted through a linked side file"; exit 1; }
grep -qF "cannot lock rows of tbpersediaan.db: tbpersediaan.lck is a symbolic link" <<<"$err" \
  || { echo "a linked side file: [$err]"; exit 1; }
untouched
rm "$work/tables/tbpersediaan.lck"

# A table file's name taken by a link: create refuses it and makes none of the others.
mkdir "$work/linked"
ln -s "$work/elsewhere" "$work/linked/tbpengeluaran_.db"
expect_failure "Refused to write through a symbolic link: $(native "$work/linked/tbpengeluaran_.db")." \
  create "$(native "$work/linked")"
[ "$(ls -A "$work/linked")" = tbpengeluaran_.db ] || { echo "create left: $(ls "$work/linked")"; exit 1; }
untouched

# An export over a link.
ln -s "$work/elsewhere" "$work/out.csv"
expect_failure "Refused to write through a symbolic link: $(native "$work/out.csv")." \
  export stock "$(native "$work/tables")" "$(native "$work/out.csv")"
untouched

# A link higher up is followed: the tables land where it leads.
mkdir "$work/real"
ln -s "$work/real" "$work/link"
"${cli[@]}" create "$(native "$work/link/new/tables")" >/dev/null
[ -f "$work/real/new/tables/tbpersediaan.db" ] || { echo "create through a folder link landed elsewhere"; exit 1; }
echo "links to folders refused at the last name and followed above it under Wine"
