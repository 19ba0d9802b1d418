#!/usr/bin/env bash
# Takes the pictures of docs/screens/ for the README: starts the built orza
# under a virtual X display with a fresh home folder (so the sample book is
# installed as on a first start), photographs the selection window, opens the
# sample book and photographs the main window on its ledger and credit card
# pages, this month's expenses as a report with its chart, and the import
# review window on a small bank statement. Every window is reached by the
# keys a user would press.
#
#   scripts/screenshots.sh [path/to/orza [folder]]
#
# (defaults: build/release/orza, docs/screens)
#
# Installs Xvfb, xdotool and ImageMagick when they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
orza="${1:-$here/build/release/orza}"
out="${2:-$here/docs/screens}"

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
  echo "No window \"$1\" appeared. Shown:" >&2
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
    echo "  $(xdotool getwindowname "$id" 2>/dev/null)" >&2
  done
  echo "orza said:" >&2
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

# Keys for the window given, focused first as by a click. Under Xvfb the
# first key a window gets after it takes the focus may pass it by, so a
# lone Shift goes first.
keys() {
  local window="$1"
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
  xdotool key --window "$window" shift 2>/dev/null || true
  sleep 0.3
  xdotool key --window "$window" "$@" 2>/dev/null || true
}

# Whether the window is still on the screen.
shown() {
  xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"
}

# Presses the keys for a dialog until it has closed.
keys_until_closed() {
  local window="$1"
  for _ in $(seq 5); do
    keys "$@"
    for _ in $(seq 10); do
      sleep 0.3
      shown "$window" || return 0
    done
  done
  echo "The window $window did not close" >&2
  return 1
}

# The credit card page (Alt+5), then back to the ledger (Alt+1).
keys "$main" alt+5
shoot "$main" cards
keys "$main" alt+1

# This month's expenses by classification, as a report with its chart
# (Ctrl+G).
keys "$main" ctrl+g
report="$(window_named '予算と集計レポート')"
shoot "$report" report
keys "$report" Escape

# A bank statement of a few lines of the sample's month, read through the
# import (Ctrl+Alt+I: from a file, the file's name typed into the file
# dialog) into the review window, which is photographed and left unapplied.
cat >"$work/statement.ofx" <<'OFX'
OFXHEADER:100
DATA:OFXSGML
VERSION:102
ENCODING:UTF-8
CHARSET:CSUNICODE

<OFX>
<SIGNONMSGSRSV1>
<SONRS>
<STATUS>
<CODE>0
<SEVERITY>INFO
</STATUS>
<DTSERVER>20070131120000[+9:JST]
<LANGUAGE>JPN
<FI>
<ORG>サンプル銀行
</FI>
</SONRS>
</SIGNONMSGSRSV1>
<BANKMSGSRSV1>
<STMTTRNRS>
<TRNUID>0
<STATUS>
<CODE>0
<SEVERITY>INFO
</STATUS>
<STMTRS>
<CURDEF>JPY
<BANKACCTFROM>
<BANKID>0001
<BRANCHID>123
<ACCTID>7654321
<ACCTTYPE>SAVINGS
</BANKACCTFROM>
<BANKTRANLIST>
<DTSTART>20070101
<DTEND>20070131
<STMTTRN>
<TRNTYPE>DEBIT
<DTPOSTED>20070115
<TRNAMT>-6480
<FITID>200701150001
<NAME>電気料金
<MEMO>東京電力
</STMTTRN>
<STMTTRN>
<TRNTYPE>DEBIT
<DTPOSTED>20070119
<TRNAMT>-3920
<FITID>200701190001
<NAME>ガス料金
</STMTTRN>
<STMTTRN>
<TRNTYPE>CREDIT
<DTPOSTED>20070125
<TRNAMT>285000
<FITID>200701250001
<NAME>給与振込
</STMTTRN>
<STMTTRN>
<TRNTYPE>DEBIT
<DTPOSTED>20070127
<TRNAMT>-2100
<FITID>200701270001
<NAME>水道料金
</STMTTRN>
</BANKTRANLIST>
<LEDGERBAL>
<BALAMT>512500
<DTASOF>20070131
</LEDGERBAL>
</STMTRS>
</STMTTRNRS>
</BANKMSGSRSV1>
</OFX>
OFX
keys "$main" ctrl+alt+i
sources="$(window_named '取引き履歴のインポート')"
keys_until_closed "$sources" Return
dialog="$(window_named '開く')"
# The name typed replaces whatever the field holds.
keys "$dialog" ctrl+a
xdotool type --window "$dialog" "$work/statement.ofx"
keys_until_closed "$dialog" Return
review="$(window_named '家計簿のインポート')"
shoot "$review" import

ls -l "$out"
