#!/usr/bin/env bash
# Builds the Debian package of a build tree and checks it as Debian would: lintian finds
# no error, the QML modules and the band's bank are among its dependencies, and apt can
# install it with everything it depends on.
#   check_package.sh <build folder> <output folder>
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/pindrake_*.deb)
echo "package: $deb"
lintian --fail-on error "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for needed in qml6-module-qtquick qml6-module-qtquick-layouts qml6-module-qtqml-workerscript \
              libqt6quick6 libportaudio2 libsqlite3-0 libpcre2-8-0 libicu72 fluid-soundfont-gm; do
  if ! grep -q "\b$needed\b" <<<"$depends"; then echo "the package does not depend on $needed"; exit 1; fi
done
apt-get install --simulate "$deb" >"$out/apt.log" 2>&1 || { cat "$out/apt.log"; exit 1; }
grep -q "^Inst pindrake " "$out/apt.log" || { cat "$out/apt.log"; exit 1; }
echo "apt resolves it"
