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

# shellcheck source=lib/install-missing.sh
source "$(dirname "$0")/lib/install-missing.sh"
install_missing "${packages[@]}"
