#!/bin/sh
# A throwaway PostgreSQL server for the tests, on a loopback port, with its
# data and socket in a temporary folder and a time zone unlike the client's.
#   pg-test-server.sh start PORT   prints the folder to give to stop
#   pg-test-server.sh restart FOLDER
#   pg-test-server.sh stop FOLDER
set -eu

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL não instalado" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-}" in
start)
    port=$2
    dir=$(mktemp -d /tmp/orva-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c timezone=Asia/Kolkata -c fsync=off -c max_connections=200" \
        start >/dev/null \
        || { cat "$dir/server.log" >&2; rm -rf "$dir"; exit 1; }
    echo "$dir"
    ;;
restart)
    dir=$2
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -m fast restart >/dev/null
    ;;
stop)
    dir=$2
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
*)
    echo "uso: $0 start PORTA | restart PASTA | stop PASTA" >&2
    exit 2
    ;;
esac
