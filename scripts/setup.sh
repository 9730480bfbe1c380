#!/bin/sh
# Installs the Debian packages the build, the game and the tests need, when missing.
set -e
PKGS="build-essential cmake pkg-config g++ libsdl2-dev libsdl2-mixer-dev libcairo2-dev \
libpango1.0-dev librsvg2-dev librsvg2-2 libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev \
fonts-dejavu-core fonts-noto-core fontconfig xdg-utils libsqlite3-dev xclip"
[ -n "$VIMO_EXTRA_PKGS" ] && PKGS="$PKGS $VIMO_EXTRA_PKGS"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends $missing
