#!/usr/bin/env bash
# Installs the Debian packages the program needs to build and run; does nothing when all are present.
# No database server among them: the program opens its local database with the engine inside itself
# (firebird3.0-server-core) and reaches a server on another machine through the client library.
# The tests' own packages come from install-test-deps.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/apt-lib.sh"

packages=(
    build-essential cmake ninja-build ccache lld
    qt6-base-dev qt6-translations-l10n fonts-dejavu-core fonts-liberation2 pkg-config libxcb1-dev
    libfbclient2 firebird-dev firebird3.0-server-core
    tzdata
)
mapfile -t missing < <(missing_packages "${packages[@]}")
apt_install "${missing[@]}"
