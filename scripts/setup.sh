#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# With --test also the tools only the tests run (hledger reads the exported
# journal, poppler-utils looks into the printed PDF).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6charts6-dev libqt6opengl6-dev libqt6svg6-dev libgl-dev
  qt6-translations-l10n
  libicu-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  libnova-dev
  fonts-noto-cjk
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(hledger poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
