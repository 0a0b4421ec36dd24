# Sourced by the install scripts: which Debian packages are missing, and installing them without questions.
# Nothing here asks for root unless something is missing.

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# Prints, one a line, those of the named packages that are not installed.
missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$p"
        fi
    done
}

apt_updated=""
apt_install() {
    [ $# -eq 0 ] && return 0
    echo "Instalando pacotes: $*"
    if [ -z "$apt_updated" ]; then
        "${sudo_cmd[@]}" apt-get update -qq
        apt_updated=1
    fi
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}
