#!/bin/sh
# Rows per second of `orvalume-admin generate` on the server against psql's
# \copy loading the very same rows from CSV files (the protocol's limit), in
# one run. Both databases are made by `create` and `demo`, so they hold the
# same indexes and foreign keys when the rows arrive.
#   bench/generate_against_copy.sh OWNERS HOST PORT USER
# The server's password, if any, comes from PGPASSWORD.
set -eu
owners=${1:?uso: $0 PROPRIETARIOS HOST PORTA USUARIO}
host=$2 port=$3 user=$4
root=$(cd "$(dirname "$0")/.." && pwd)
admin="$root/build/tools/orvalume-admin"
work=$(mktemp -d /tmp/orva-copy-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
generated=orva_bench_generated
copied=orva_bench_copied
export ORVALUME_DB_PASSWORD="${PGPASSWORD:-}"
printf 'ADMIN\n' >"$work/admin-password"

psql_to() {
    db=$1
    shift
    psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U "$user" -d "$db" "$@"
}
server() {
    db=$1
    shift
    "$admin" --engine postgres --host "$host" --port "$port" --user "$user" --database "$db" "$@"
}
seconds_since() { awk -v from="$1" -v to="$(date +%s.%N)" 'BEGIN { printf "%.2f", to - from }'; }
per_second() { awk -v rows="$1" -v s="$2" 'BEGIN { printf "%.0f", rows / s }'; }

for db in $generated $copied; do
    psql -X -q -h "$host" -p "$port" -U "$user" -d postgres -c "DROP DATABASE IF EXISTS $db" >/dev/null
    server $db create --admin-password-file "$work/admin-password" >/dev/null
    server $db demo >/dev/null
done

# The tables generate writes, parents first, and the demo's highest keys.
tables="endereco proprietario usuario animal endereco_animal grupo_animal_animal histo_muda_proprietario
atendimento procedimento atendimento_profissional unidade_trabalho mapa_disponibilidade_agenda"
for t in $tables; do
    psql_to $generated -At -c "SELECT count(*) FROM orva.$t" >"$work/$t.before"
done

start=$(date +%s.%N)
server $generated generate --owners "$owners" >/dev/null
generate_seconds=$(seconds_since "$start")

# The generated rows, as CSV, in the order the table holds them past the demo's.
rows=0
for t in $tables; do
    before=$(cat "$work/$t.before")
    psql_to $generated -At -c "SELECT string_agg(column_name, ', ' ORDER BY ordinal_position)
        FROM information_schema.columns WHERE table_schema = 'orva' AND table_name = '$t'
        AND is_generated = 'NEVER'" >"$work/$t.columns"
    columns=$(cat "$work/$t.columns")
    psql_to $generated -c "\\copy (SELECT $columns FROM orva.$t ORDER BY ctid OFFSET $before) TO '$work/$t.csv' CSV"
    rows=$((rows + $(wc -l <"$work/$t.csv")))
done

start=$(date +%s.%N)
{
    echo "BEGIN;"
    for t in $tables; do printf '\\copy orva.%s (%s) FROM %s CSV\n' "$t" "$(cat "$work/$t.columns")" "'$work/$t.csv'"; done
    echo "COMMIT;"
} | psql_to $copied -f - >/dev/null
copy_seconds=$(seconds_since "$start")

printf '%s\n' "proprietários: $owners, linhas: $rows" \
    "generate: $generate_seconds s, $(per_second "$rows" "$generate_seconds") linhas/s" \
    "\\copy: $copy_seconds s, $(per_second "$rows" "$copy_seconds") linhas/s" \
    "generate / \\copy: $(awk -v g="$generate_seconds" -v c="$copy_seconds" 'BEGIN { printf "%.2f", g / c }')"
