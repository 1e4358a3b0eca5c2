#!/usr/bin/env bash
# The installed program as the administrator gets it: `cmake --install` into a scratch prefix
# lays out both programs, the tool's modules, their manual pages, the desktop entry, the AppStream metainfo and the
# icons; the Debian package built by cpack names its libraries' packages, unpacks into a scratch
# root whose inventory-cli runs from there (and finds its modules there), and lintian finds no error and no missing hardening
# in it.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log"
for f in bin/inventory bin/inventory-cli lib/inventory/inventory-{reports,server-engine,workbooks}.so \
         share/man/man1/inventory.1.gz share/man/man1/inventory-cli.1.gz \
         share/applications/inventory.desktop share/icons/hicolor/scalable/apps/inventory.svg \
         share/metainfo/id.co.sarvanta.inventory.metainfo.xml \
         share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/inventory.png \
         share/doc/inventory/copyright share/doc/inventory/changelog.gz; do
  [ -e "$scratch/prefix/$f" ] || fail "cmake --install left out $f"
done
desktop-file-validate "$scratch/prefix/share/applications/inventory.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$scratch/prefix/share/metainfo/id.co.sarvanta.inventory.metainfo.xml" \
  || fail "AppStream metainfo"
# The manual pages are the --help texts and the sections help2man cannot read from them; the
# tool's page holds each command's own options.
for page in inventory inventory-cli; do
  for section in FILES ENVIRONMENT EXAMPLES 'SEE ALSO'; do
    zcat "$scratch/prefix/share/man/man1/$page.1.gz" | grep -q "^\.SH \"\?$section\"\?\$" || fail "$page.1 lacks $section"
  done
done
zcat "$scratch/prefix/share/man/man1/inventory-cli.1.gz" | grep -q -- '--demo' || fail "inventory-cli.1 lacks the options of create"
zcat "$scratch/prefix/share/man/man1/inventory.1.gz" | grep -q 'Ctrl+Delete' || fail "inventory.1 lacks the window's keys"
# The manual pages are the --help texts.
zcat "$scratch/prefix/share/man/man1/inventory-cli.1.gz" | grep -q 'backup DIR|.*CONNINFO DEST' || fail "inventory-cli.1 lacks backup"
zcat "$scratch/prefix/share/man/man1/inventory.1.gz" | grep -q 'DataFolder' || fail "inventory.1 lacks DataFolder"
zcat "$scratch/prefix/share/man/man1/inventory-cli.1.gz" | grep -q 'FILE.csv|FILE.xlsx' || fail "inventory-cli.1 lacks workbooks"

(cd "$build" && cpack -G DEB -B "$scratch/deb" > "$scratch/cpack.log") || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6widgets6 libsqlite3-0 libzip4 libc6; do
  grep -q "$library" <<< "$depends" || fail "Depends lacks $library: $depends"
done
dpkg-deb -x "$deb" "$scratch/root"
version=$("$scratch/root/usr/bin/inventory-cli" --version)
[ "$version" = "inventory-cli $(dpkg-deb -f "$deb" Version)" ] || fail "inventory-cli --version said '$version'"
"$scratch/root/usr/bin/inventory" --version | grep -q '^inventory ' || fail "inventory --version"
"$scratch/root/usr/bin/inventory-cli" create "$scratch/tables" --demo > /dev/null
"$scratch/root/usr/bin/inventory-cli" check "$scratch/tables" > /dev/null || fail "check of the installed tool"
"$scratch/root/usr/bin/inventory-cli" report stock "$scratch/tables" --pdf "$scratch/stock.pdf" \
  || fail "the installed tool's report module"
unreached=$("$scratch/root/usr/bin/inventory-cli" check --server "host=$scratch/none port=1" 2>&1 || true)
grep -q '^Cannot connect to the database server' <<< "$unreached" || fail "the installed tool's server engine: $unreached"

lintian --display-info --fail-on error "$deb" 2>&1 | tee "$scratch/lintian.log"
grep -q '^E:' "$scratch/lintian.log" && fail "lintian reports errors"
grep -q 'hardening-no-' "$scratch/lintian.log" && fail "lintian finds binaries built without hardening"
echo "package test passed: $(basename "$deb")"
