# Shared by the run and test commands: the Debian packages the project needs,
# installed when missing (as root) or named in the one line to run.
PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
fonts-dejavu-core libgtest-dev libbenchmark-dev libpng-dev fonts-urw-base35 t1utils
ghostscript xdg-utils libtiff-dev imagemagick netpbm libtiff-tools python3-pil potrace
libcairo2-dev libcups2-dev poppler-utils strace libx11-dev libxfixes-dev xvfb"

ensure_packages() {
    local missing=""
    for p in $PACKAGES "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = 0 ]; then
        apt-get update -q
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
    else
        echo "Missing packages. Run as root:"
        echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y$missing"
        exit 1
    fi
}

top_dir() { cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd; }
jobs() { nproc 2>/dev/null || echo 4; }
