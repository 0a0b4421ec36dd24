#!/usr/bin/env bash
# Installs what the tests, the benchmarks and CI need on top of the program's own packages; does nothing when
# all are present and the system's Firebird service is off.
#   firebird3.0-utils   isql-fb for the script tests and bench_schema, fbsvcmgr for firebird-server.sh
#   libqt6sql6-ibase    Qt's own Firebird driver, the peer the benchmarks measure against
#   python3-xlrd        a real spreadsheet reader for the grid's export tests
#   poppler-utils       pdftotext and pdftoppm, which read back the PDF files the report tests write
#   firebird3.0-server  only for what firebird-server.sh uses: the server program, the firebird account and
#                       the security database. The package would start a machine-wide server and enable it
#                       at boot; here it installs with service starts refused, and its service is left
#                       disabled and stopped, so that no server listens with a password written in this
#                       repository. firebird-server.sh starts a private one for the server tests only.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
. "$here/apt-lib.sh"

service=firebird3.0
policy=/usr/sbin/policy-rc.d

mapfile -t missing < <(missing_packages firebird3.0-utils libqt6sql6-ibase python3-xlrd poppler-utils)
apt_install "${missing[@]}"

if [ -n "$(missing_packages firebird3.0-server)" ]; then
    # invoke-rc.d and deb-systemd-invoke ask policy-rc.d before starting a service; 101 means "not now".
    # A policy the administrator already has is left as it is (the service is stopped below if it started).
    added_policy=""
    remove_policy() {
        if [ -n "$added_policy" ]; then
            "${sudo_cmd[@]}" rm -f "$policy"
            added_policy=""
        fi
    }
    if [ ! -e "$policy" ]; then
        trap remove_policy EXIT
        trap 'exit 130' INT TERM HUP
        printf '%s\n' '#!/bin/sh' \
            '# Left by Quintaris scripts/install-test-deps.sh while firebird3.0-server installs; safe to delete.' \
            'case "$1" in firebird*) exit 101 ;; esac' 'exit 0' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
        added_policy=1
        "${sudo_cmd[@]}" chmod 0755 "$policy"
    fi
    # Without an answer the package gives the system administrator a random password of its own
    # (/etc/firebird/3.0/SYSDBA.password).
    apt_install firebird3.0-server
    remove_policy
fi

# The package's scripts enable the service at boot whatever the policy says (and an upgrade or an older
# version of these scripts may have left it enabled or running).
enabled=""
if compgen -G "/etc/rc[2-5].d/S*$service" >/dev/null ||
    [ -e "/etc/systemd/system/multi-user.target.wants/$service.service" ]; then
    enabled=1
fi
running=""
if [ -d /run/systemd/system ]; then
    systemctl is-active --quiet "$service.service" && running=1
elif pidof /usr/sbin/fbguard >/dev/null; then
    # Only the service runs the server under its guardian; firebird-server.sh starts the server alone.
    running=1
fi
if [ -n "$enabled" ]; then
    echo "Desativando o serviço $service na inicialização do sistema."
    "${sudo_cmd[@]}" update-rc.d "$service" disable >/dev/null
fi
if [ -n "$running" ]; then
    echo "Parando o serviço $service."
    "${sudo_cmd[@]}" service "$service" stop
fi
