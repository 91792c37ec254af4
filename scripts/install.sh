#!/usr/bin/env bash
# Installs what is missing, builds the shipped application, packs it as a Debian package and
# installs that package: Nirva Desktop then appears in the application menu and software
# centre, and `apt remove nirva-desktop` takes it away again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
rm -rf build/package
(cd build/app && cpack -G DEB -B ../package)
deb=$(ls build/package/nirva-desktop_*.deb)
SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO=sudo
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "./$deb"
echo "Installed $deb: start it from the application menu or with: nirva-desktop"
