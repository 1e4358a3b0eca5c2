#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests: `start STATE` makes a cluster in a fresh
# temporary folder, listening on a socket in that folder only (no TCP), with trust for local
# connections since nothing but this machine's own processes can reach the socket; it writes
# the libpq address to STATE/conninfo. `restart STATE` and `stop STATE` act on it; stop removes
# it. As root the server runs as the postgres user, since the server refuses to run as root.
# `start STATE tcp` also listens on 127.0.0.1 at a free port (for the benchmarks), written to
# STATE/conninfo-tcp.
set -euo pipefail
action=$1
state=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found (postgresql-15)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case $action in
start)
  listen="''"
  port=5432
  if [ "${3:-}" = tcp ]; then
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    listen="'127.0.0.1'"
  fi
  rm -rf "$state" && mkdir -p "$state"
  base=$(mktemp -d)
  [ "$(id -u)" -ne 0 ] || chown postgres: "$base"
  chmod 700 "$base"
  as_owner "$bindir/initdb" -D "$base/data" -U inventory -A trust -E UTF8 --locale=C.UTF-8 >"$state/initdb.log" 2>&1 \
    || { cat "$state/initdb.log" >&2; exit 1; }
  echo "$base" >"$state/base"
  as_owner "$bindir/pg_ctl" -D "$base/data" -l "$base/server.log" -w -t 60 \
    -o "-c listen_addresses=$listen -c port=$port -c unix_socket_directories='$base' -c max_connections=200 -c fsync=off" \
    start >/dev/null
  echo "host=$base port=$port user=inventory dbname=postgres" >"$state/conninfo"
  [ "${3:-}" != tcp ] || echo "host=127.0.0.1 port=$port user=inventory dbname=postgres" >"$state/conninfo-tcp"
  ;;
restart)
  base=$(cat "$state/base")
  as_owner "$bindir/pg_ctl" -D "$base/data" -m immediate -w -t 60 restart >/dev/null
  ;;
stop)
  [ -f "$state/base" ] || exit 0
  base=$(cat "$state/base")
  as_owner "$bindir/pg_ctl" -D "$base/data" -m fast -w -t 60 stop >/dev/null || true
  rm -rf "$base" "$state"
  ;;
*)
  echo "usage: $0 start|restart|stop STATE" >&2; exit 2 ;;
esac
