# Shared set-up of run.sh and test.sh: installs what is missing and builds the program
# folder build/Zorbatin. Sourced, not run; expects ZORBATIN_PACKAGES to be set.

set -euo pipefail

ZORBATIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZORBATIN_BUILD="${ZORBATIN_BUILD:-$ZORBATIN_ROOT/build}"

zorbatin_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

zorbatin_install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Telepítés: ${missing[*]}"
        zorbatin_as_root apt-get update -qq
        zorbatin_as_root env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

ZORBATIN_RUN_PACKAGES=(build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libxkbcommon-dev
    qt6-qpa-plugins fonts-dejavu-core libcups2-dev qt6-charts-dev libqt6opengl6-dev
    libicu-dev)

zorbatin_build() {
    cmake -S "$ZORBATIN_ROOT" -B "$ZORBATIN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$ZORBATIN_BUILD" --parallel "$(nproc)"
}
