#!/usr/bin/env bash
# Builds Qt (qtbase), SQLite and libpq for 64-bit Windows from Debian's pinned sources into
# $prefix, once: a prefix that holds `complete` is left alone. Run by scripts/build-windows.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
[ -f "$prefix/complete" ] && exit 0

work="$cache_dir/work-$recipe_hash"
rm -rf "$work" "$prefix"
mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/src"
log="$work/build.log"
step() { echo "== $1"; echo "== $1" >> "$log"; }
run() { "$@" >> "$log" 2>&1 || { tail -n 40 "$log" >&2; echo "failed: $*; whole log: $log" >&2; exit 1; }; }

# Source packages through a private list and lists folder: the machine's own lists stay as
# they are (they name binary packages only).
cat > "$work/sources.list.d/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_opts=(-o Dir::Etc::SourceParts="$work/sources.list.d" -o Dir::Etc::SourceList=/dev/null
          -o Dir::State::Lists="$work/lists" -o APT::Sandbox::User=root)
step "fetching ${pins[*]}"
run apt-get "${apt_opts[@]}" update
(cd "$work/src" && run apt-get "${apt_opts[@]}" source --download-only "${pins[@]}")
unpack() { # package: its source, with Debian's patches, in $work/src/package
  local dsc
  dsc=$(ls "$work/src/$1"_*.dsc)
  run dpkg-source --no-check -x "$dsc" "$work/src/$1"
}

step "SQLite"
unpack sqlite3
sqlite="$work/src/sqlite3"
(cd "$sqlite" && run ./configure --disable-tcl && run make sqlite3.c)
mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"
# Debian's own compile-time options for the library (debian/rules), so both builds behave alike.
sqlite_flags=$(awk '/^export CFLAGS \+=/ { on = 1 } on { print; if (!/\\$/) on = 0 }' "$sqlite/debian/rules" \
               | grep -o -- '-DSQLITE_[A-Z0-9_]*\(=[0-9]*\)\?')
run $triplet-gcc-posix -O2 -shared $sqlite_flags '-DSQLITE_API=__declspec(dllexport)' \
    "$sqlite/sqlite3.c" -o "$prefix/bin/sqlite3.dll" -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
cp "$sqlite/sqlite3.h" "$sqlite/sqlite3ext.h" "$prefix/include/"
echo "$sqlite_flags" > "$prefix/sqlite-options"

step "libpq"
unpack postgresql-15
pg="$work/src/postgresql-15"
(cd "$pg" && run ./configure --host=$triplet --prefix="$prefix" CC=$triplet-gcc-posix \
   --without-readline --without-zlib --without-icu --without-openssl --without-ldap \
   --without-gssapi --without-lz4 --without-zstd \
 && run make -j"$jobs" -C src/interfaces/libpq \
 && run make -C src/include install && run make -C src/interfaces/libpq install)

step "Qt (qtbase)"
unpack qt6-base
qt="$work/src/qt6-base"
mkdir -p "$qt/src/3rdparty/wintab"
wine_orig=$(ls "$work/src"/wine_*.orig.tar.xz)
tar -xJf "$wine_orig" -C "$work" --wildcards '*/include/wintab.h' '*/include/pktdef.h'
cp "$work"/wine-*/include/wintab.h "$qt/src/3rdparty/wintab/wine-wintab.h"
cp "$work"/wine-*/include/pktdef.h "$qt/src/3rdparty/wintab/"
cp "$top/packaging/windows/wintab.h" "$qt/src/3rdparty/wintab/"
# Qt's own toolchain file for users of the prefix chain-loads this copy, which outlives the tree.
cp "$top/packaging/windows/mingw-w64.cmake" "$prefix/"
# Network stays: local sockets (QLocalSocket) are part of it.
qt_off=(dbus sql xml concurrent opengl vulkan icu zstd
        system_zlib system_png system_jpeg system_freetype system_harfbuzz system_pcre2
        system_doubleconversion system_libb2 system_md4c)
qt_off=("${qt_off[@]/#/-DFEATURE_}")
run cmake -S "$qt" -B "$work/qt-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DINPUT_opengl=no \
    "${qt_off[@]/%/=OFF}"
run cmake --build "$work/qt-build" -j"$jobs"
run cmake --install "$work/qt-build" --strip

touch "$prefix/complete"
rm -rf "$work"
