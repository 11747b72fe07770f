#!/bin/sh
# Installs the Debian packages that building, running and testing need.
# A quick no-op when they are all present.
set -eu

PACKAGES="
ca-certificates tzdata
cmake ninja-build g++ pkg-config
qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
libqt6opengl6-dev qt6-charts-dev qt6-pdf-dev qt6-translations-l10n
libgl-dev libcurl4-openssl-dev libshp-dev libpq-dev
fonts-dejavu-core fonts-liberation
"
TEST_PACKAGES="
postgresql python3-dbf python3-aiosmtpd gdal-bin openssl
"

wanted="$PACKAGES"
[ "${1:-}" = "--tests" ] && wanted="$PACKAGES $TEST_PACKAGES"

missing=""
for p in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Instalando pacotes:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
