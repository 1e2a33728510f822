#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang ccache lld
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev libgl-dev
  libjsoncpp-dev libpugixml-dev
  libsystemd-dev dbus
  umockdev libumockdev-dev
  libcurl4-openssl-dev libssl-dev
  xvfb xauth openbox
  libxi-dev libx11-dev libxtst-dev
  qt6-xdgdesktopportal-platformtheme qt6-translations-l10n
  fonts-noto-cjk fonts-noto-core
  # The audio library (SDK/) and its tests against a real PipeWire: the
  # server, its session manager, pw-dump/pw-cli/pw-cat, the filter modules,
  # the WebRTC echo canceller and the voice changer's pitch shifter.
  pipewire pipewire-bin wireplumber libpipewire-0.3-dev libpipewire-0.3-modules
  libspa-0.2-modules rubberband-ladspa
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
