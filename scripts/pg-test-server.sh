#!/bin/sh
# A throwaway PostgreSQL server for the tests, on a loopback port, with its
# data and socket in a temporary folder and a time zone unlike the client's.
#   pg-test-server.sh start PORT   prints the folder to give to stop
#   pg-test-server.sh start PORT --tls
#                                  the same, with TLS on: FOLDER/tls/root.crt is
#                                  the root that signed the server's certificate,
#                                  which names localhost only (not 127.0.0.1)
#   pg-test-server.sh restart FOLDER
#   pg-test-server.sh stop FOLDER
set -eu

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL não instalado" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A root authority of its own and a server certificate it signed, in FOLDER,
# the key readable by the server's user alone.
make_certificates() {
    tls=$1
    as_owner mkdir "$tls"
    as_owner openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Orvalume test root" \
        -keyout "$tls/root.key" -out "$tls/root.crt" \
    && as_owner openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost" \
        -keyout "$tls/server.key" -out "$tls/server.csr" \
    && as_owner openssl x509 -req -in "$tls/server.csr" -CA "$tls/root.crt" -CAkey "$tls/root.key" \
        -CAcreateserial -days 2 -copy_extensions copy -out "$tls/server.crt" \
    && as_owner chmod 600 "$tls/server.key"
}

case "${1:-}" in
start)
    port=$2
    dir=$(mktemp -d /tmp/orva-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    tls=""
    if [ "${3:-}" = "--tls" ]; then
        make_certificates "$dir/tls" >"$dir/openssl.log" 2>&1 \
            || { cat "$dir/openssl.log" >&2; rm -rf "$dir"; exit 1; }
        tls="-c ssl=on -c ssl_cert_file=$dir/tls/server.crt -c ssl_key_file=$dir/tls/server.key"
    fi
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c timezone=Asia/Kolkata -c fsync=off -c max_connections=200 $tls" \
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
    echo "uso: $0 start PORTA [--tls] | restart PASTA | stop PASTA" >&2
    exit 2
    ;;
esac
