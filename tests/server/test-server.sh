#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests: `start STATE` makes a cluster in a fresh
# temporary folder, listening on a socket in that folder only (no TCP), with trust for local
# connections since nothing but this machine's own processes can reach the socket; it writes
# the libpq address to STATE/conninfo. `restart STATE` and `stop STATE` act on it; stop removes
# it. As root the server runs as the postgres user, since the server refuses to run as root.
# `start STATE tcp` also listens on 127.0.0.1 at a free port (for the benchmarks), written to
# STATE/conninfo-tcp.
#
# No run leaves a server behind: `start` first stops the server an interrupted earlier run left
# in STATE, and a watcher stops the server when the process that started it ends however it
# ends (ctest killed, a test program crashed), in case no `stop` comes.
set -euo pipefail
action=$1
state=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found (postgresql-15)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# Stops the server of one base folder, if it still runs, and removes the folder: a fast stop
# (it ends the sessions), or an immediate one when that fails.
stop_base() {
  local base=$1
  [ -n "$base" ] && [ -d "$base" ] || return 0
  if as_owner "$bindir/pg_ctl" -D "$base/data" status >/dev/null 2>&1; then
    as_owner "$bindir/pg_ctl" -D "$base/data" -m fast -w -t 60 stop >/dev/null 2>&1 \
      || as_owner "$bindir/pg_ctl" -D "$base/data" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$base"
}

# Ends the watcher of STATE (it has nothing left to watch) and stops STATE's server.
stop_state() {
  [ -f "$state/base" ] || return 0
  local watcher
  watcher=$(cat "$state/watcher" 2>/dev/null || true)
  # Only while that process is still this state's watcher: its number may be another's by now.
  if [ -n "$watcher" ] && tr '\0' ' ' <"/proc/$watcher/cmdline" 2>/dev/null | grep -qF " watch $state "; then
    kill -- "-$watcher" 2>/dev/null || true
  fi
  stop_base "$(cat "$state/base")"
  rm -rf "$state"
}

case $action in
start)
  listen="''"
  port=5432
  if [ "${3:-}" = tcp ]; then
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    listen="'127.0.0.1'"
  fi
  stop_state
  rm -rf "$state" && mkdir -p "$state"
  base=$(mktemp -d)
  echo "$base" >"$state/base"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$base"
  chmod 700 "$base"
  as_owner "$bindir/initdb" -D "$base/data" -U inventory -A trust -E UTF8 --locale=C.UTF-8 >"$state/initdb.log" 2>&1 \
    || { cat "$state/initdb.log" >&2; stop_state; exit 1; }
  as_owner "$bindir/pg_ctl" -D "$base/data" -l "$base/server.log" -w -t 60 \
    -o "-c listen_addresses=$listen -c port=$port -c unix_socket_directories='$base' -c max_connections=200 -c fsync=off" \
    start >/dev/null || { cat "$base/server.log" >&2; stop_state; exit 1; }
  echo "host=$base port=$port user=inventory dbname=postgres" >"$state/conninfo"
  [ "${3:-}" != tcp ] || echo "host=127.0.0.1 port=$port user=inventory dbname=postgres" >"$state/conninfo-tcp"
  # The watcher holds none of the caller's output open (ctest waits for it to close) and stops
  # only its own server: STATE may meanwhile belong to a later run.
  setsid "$0" watch "$state" "$PPID" "$base" </dev/null >/dev/null 2>&1 &
  echo $! >"$state/watcher"
  ;;
watch)
  owner=$3
  base=$4
  tail --pid="$owner" -f /dev/null
  stop_base "$base"
  if [ "$(cat "$state/base" 2>/dev/null)" = "$base" ]; then rm -rf "$state"; fi
  ;;
restart)
  base=$(cat "$state/base")
  as_owner "$bindir/pg_ctl" -D "$base/data" -m immediate -w -t 60 restart >/dev/null
  ;;
stop)
  stop_state
  ;;
*)
  echo "usage: $0 start|restart|stop STATE" >&2; exit 2 ;;
esac
