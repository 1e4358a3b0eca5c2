# Shared by scripts/build-windows and scripts/test-windows: the Debian packages a cross-build
# needs, the pinned Debian sources of the libraries built for Windows, and the cache they are
# built into. Sourced, not run.
set -euo pipefail
windows_dir=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
top=$(cd "$windows_dir/../.." && pwd)
source "$top/scripts/packages.sh"
ensure_packages "${packages[@]}" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 nsis \
                ninja-build tcl xz-utils

# Pinned source versions: Debian's archive serves these today; a newer point release drops the
# old one from its index, and then the pin moves here (and the cache is rebuilt for it).
pins=(qt6-base=6.4.2+dfsg-10 sqlite3=3.40.1-2+deb12u2 postgresql-15=15.18-0+deb12u1
      wine=8.0~repack-4)

triplet=x86_64-w64-mingw32
jobs=${JOBS:-$(nproc)}
# The recipe is everything that decides what lands in the prefix: the pins and these files.
recipe_hash=$( { printf '%s\n' "${pins[@]}"; cat "$windows_dir/third-party.sh" \
                 "$top/packaging/windows/mingw-w64.cmake" "$top/packaging/windows/wintab.h"; } \
               | sha256sum | cut -c1-16)
cache_dir="${XDG_CACHE_HOME:-$HOME/.cache}/inventory-windows"
prefix="$cache_dir/$recipe_hash"
windows_build_dir="${WINDOWS_BUILD_DIR:-$top/build-windows}"
version=$(sed -n 's/^project(inventory VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
# Debian 12 keeps the 64-bit loader off PATH.
wine=/usr/lib/wine/wine64
