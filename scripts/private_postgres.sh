#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests that need a real database server.
#   private_postgres.sh start      initdb in a new temporary folder, start the server with its
#                                  Unix socket there (no TCP), print the folder; user "verolant",
#                                  trust authentication
#   private_postgres.sh stop DIR   stop that server and remove the folder
# The server refuses to run as root: as root its tools run as the "postgres" system user.
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "PostgreSQL server is not installed (Debian package postgresql)" >&2
  exit 2
fi
as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "${1:-}" in
  start)
    dir=$(mktemp -d)
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
    as_server "$bin/initdb" -D "$dir/data" -A trust -U verolant >"$dir/initdb.log" 2>&1
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" \
      -o "-k $dir -c listen_addresses='' -c fsync=off" -w start >/dev/null
    echo "$dir"
    ;;
  stop)
    [ -d "${2:-}" ] || exit 0
    as_server "$bin/pg_ctl" -D "$2/data" -m fast -w stop >/dev/null || true
    rm -rf "$2"
    ;;
  *)
    echo "usage: $0 start | stop DIR" >&2
    exit 2
    ;;
esac
