# Shared by scripts/run and scripts/test: install what is missing from Debian's packages, then
# configure the build in build/ if it is not configured yet. Sourced, not run; each script
# builds what it needs itself.
set -euo pipefail
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
top=$(cd "$here/.." && pwd)
build_dir="${BUILD_DIR:-$top/build}"

packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
          libsqlite3-dev sqlite3 xvfb xauth xdotool x11-xserver-utils x11-apps
          fonts-liberation fonts-urw-base35 fonts-dejavu-core fonts-dejavu-extra
          poppler-utils clang libclang-rt-14-dev postgresql-15 postgresql-common libpq-dev
          help2man desktop-file-utils dpkg-dev lintian)

# The list is checked again only when this file is newer than the last check that found
# everything installed: asking dpkg about every package costs more than starting the program.
packages_checked="$build_dir/.packages-checked"
if [ ! "$packages_checked" -nt "${BASH_SOURCE[0]}" ]; then
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  mkdir -p "$build_dir"
  touch "$packages_checked"
fi

configure_log="$build_dir/configure.log"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} > "$configure_log" 2>&1 \
    || { cat "$configure_log" >&2; exit 1; }
fi
