#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, when missing.
# Runs apt-get update at most once, and only when something must be installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libpcre2-dev libicu-dev
  libsqlite3-dev libsqlitecpp-dev
  clang libclang-rt-14-dev
  timgm6mb-soundfont
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qttest
  fonts-inter fonts-liberation fonts-noto-core
  portaudio19-dev libasound2-dev libjack-jackd2-dev libasound2-plugins pulseaudio pulseaudio-utils
  xvfb xauth imagemagick xdotool xclip libxcb1-dev libxcb-xtest0-dev libxcb-glx0-dev
  librsvg2-bin dpkg-dev file fluid-soundfont-gm
  desktop-file-utils appstream lintian xdg-utils x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
