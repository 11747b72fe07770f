#!/bin/sh
# Installs what is missing, builds, and starts the program. With no site
# settings file, the embedded database is created with demo data on the first
# start.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
exec "$root/build/src/orvalume" "$@"
