#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts orza.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$here/build/release" --target orza orza-cli
exec "$here/build/release/orza" "$@"
