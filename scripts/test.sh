#!/bin/sh
# Installs what is missing, builds, starts a throwaway PostgreSQL server and
# runs every test on SQLite and on PostgreSQL. Fails when the server cannot
# start. Arguments go to ctest (for example -R record_set).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --tests
"$root/scripts/build.sh"

# A port taken by another server makes the start fail: try the next ones.
port=${ORVA_TEST_PGPORT:-55432}
pgdir=""
errors=$(mktemp)
for attempt in 1 2 3 4 5; do
    if pgdir=$("$root/scripts/pg-test-server.sh" start "$port" 2>"$errors"); then
        break
    fi
    pgdir=""
    port=$((port + 1))
done
if [ -z "$pgdir" ]; then
    cat "$errors" >&2
    rm -f "$errors"
    echo "O servidor PostgreSQL de testes não iniciou." >&2
    exit 1
fi
rm -f "$errors"
trap '"$root/scripts/pg-test-server.sh" stop "$pgdir"' EXIT
trap 'exit 130' INT TERM

export ORVA_TEST_PGHOST=127.0.0.1 ORVA_TEST_PGPORT="$port" ORVA_TEST_PGUSER=postgres
ctest --test-dir "$root/build" --output-on-failure -j2 "$@"
