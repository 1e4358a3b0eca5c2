# Shared by scripts/run and scripts/test: install what is missing from Debian's packages, then
# configure the build in build/ if it is not configured yet. Sourced, not run; each script
# builds what it needs itself.
set -euo pipefail
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
top=$(cd "$here/.." && pwd)
build_dir="${BUILD_DIR:-$top/build}"
source "$top/scripts/packages.sh"

# The list is checked again only when packages.sh is newer than the last check that found
# everything installed: asking dpkg about every package costs more than starting the program.
packages_checked="$build_dir/.packages-checked"
if [ ! "$packages_checked" -nt "$top/scripts/packages.sh" ]; then
  ensure_packages "${packages[@]}"
  mkdir -p "$build_dir"
  touch "$packages_checked"
fi

configure_log="$build_dir/configure.log"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} > "$configure_log" 2>&1 \
    || { cat "$configure_log" >&2; exit 1; }
fi
