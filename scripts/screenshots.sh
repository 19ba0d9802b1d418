#!/usr/bin/env bash
# Takes the pictures of docs/screens/ for the README: starts the built orza
# under a virtual X display with a fresh home folder (so the sample book is
# installed as on a first start), photographs the selection window, opens the
# sample book and photographs the main window.
#
#   scripts/screenshots.sh [path/to/orza]      (default: build/release/orza)
#
# Installs Xvfb, xdotool and ImageMagick when they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
orza="${1:-$here/build/release/orza}"
out="$here/docs/screens"

if [ ! -x "$orza" ]; then
  echo "No program at $orza; build it first: ninja -C build/release orza" >&2
  exit 1
fi

# shellcheck source=lib/install-missing.sh
source "$here/scripts/lib/install-missing.sh"
install_missing xvfb xdotool imagemagick fonts-noto-cjk

work="$(mktemp -d)"
xvfb_pid=""
orza_pid=""
cleanup() {
  [ -n "$orza_pid" ] && kill "$orza_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x860x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done

# A first start in a home of its own; Japanese text, Tokyo time.
mkdir -p "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" LANG=ja_JP.UTF-8 LC_ALL= TZ=Asia/Tokyo QT_QPA_PLATFORM=xcb
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
"$orza" >"$work/orza.log" 2>&1 &
orza_pid=$!

# The id of the first visible window whose title matches, waiting for it.
window_named() {
  local id=""
  for _ in $(seq 150); do
    # xdotool's own name search does not match Japanese text in every
    # locale: compare the names here.
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
      case "$(xdotool getwindowname "$id" 2>/dev/null)" in
        *"$1"*) echo "$id"; return 0 ;;
      esac
    done
    kill -0 "$orza_pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "No window \"$1\" appeared; orza said:" >&2
  cat "$work/orza.log" >&2
  return 1
}

# Photographs a window, in PNG colours kept small.
shoot() {
  sleep 1
  import -window "$1" -strip -colors 256 "PNG8:$out/$2.png"
  echo "$out/$2.png"
}

mkdir -p "$out"
selection="$(window_named '家計簿の選択')"
# The first start may greet with a message over the selection window; Enter
# closes it.
sleep 2
active="$(xdotool getwindowfocus 2>/dev/null || true)"
if [ -n "$active" ] && [ "$active" != "$selection" ] && xdotool getwindowname "$active" >/dev/null 2>&1; then
  xdotool key --window "$active" Return || true
  sleep 1
fi
shoot "$selection" selection

# The sample book is first in the list: Enter opens it.
xdotool windowfocus --sync "$selection" 2>/dev/null || true
xdotool key --window "$selection" Return
main="$(window_named 'Orza家計簿  -')"
# The sample book greets with a message (Enter closes it); first-use balloons
# are taken off the screen so that the picture shows the window itself.
sleep 2
sample="$(window_named '家計簿の入力サンプル —' 2>/dev/null || true)"
[ -n "$sample" ] && [ "$sample" != "$main" ] && xdotool key --window "$sample" Return 2>/dev/null || true
sleep 1
for id in $(xdotool search --onlyvisible --class . 2>/dev/null || true); do
  [ "$id" = "$main" ] && continue
  xdotool windowunmap "$id" 2>/dev/null || true
done
shoot "$main" main

ls -l "$out"
