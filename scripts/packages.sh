# Installs the Debian packages it is given that are not installed yet (as root or through sudo).
# Sourced by the setup scripts; `packages` is what building and testing on Linux needs.
packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev libharfbuzz-dev
          libdeflate-dev libsqlite3-dev libcups2-dev cups-daemon cups-client sqlite3 xvfb xauth xdotool x11-xserver-utils x11-apps x11-utils openbox
          fonts-liberation fonts-urw-base35 fonts-dejavu-core fonts-dejavu-extra
          poppler-utils clang clang-format libclang-rt-14-dev postgresql-15 postgresql-common libpq-dev
          help2man desktop-file-utils dpkg-dev lintian appstream
          libzip-dev libreoffice-calc-nogui python3-openpyxl)

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
