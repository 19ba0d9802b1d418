#!/usr/bin/env bash
# Side by side: the synthetic 30-year book opened and balanced by orza-cli,
# and the same transactions, exported as a journal, balanced by ledger and
# hledger. Several runs each; prints the median wall time, the median peak
# resident size and the ratios.
#
#   bench/peers.sh [RUNS]          (default 5 runs per tool)
#
# ORZA_BUILD names the release build folder (default build/release; the
# script builds orza-cli and synthetic_book there). ORZA_BENCH_YEARS and
# ORZA_BENCH_ENTRIES change the book's size as for the benchmarks. ledger
# and hledger are installed from the Debian packages when missing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORZA_BUILD:-$here/build/release}"
runs="${1:-5}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORZA_BENCH=ON >/dev/null
fi
cmake --build "$build" --target orza-cli synthetic_book >/dev/null
cli="$build/orza-cli"
maker="$build/bench/synthetic_book"

missing=()
command -v ledger >/dev/null || missing+=(ledger)
command -v hledger >/dev/null || missing+=(hledger)
if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y "${missing[@]}" >/dev/null
fi
[ -x /usr/bin/time ] || { echo "peers.sh: /usr/bin/time (package time) is needed" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/orza-peers-XXXXXX")"
trap 'rm -rf "$work"' EXIT
book="$work/data/book"
"$maker" "$work/data" book >/dev/null
last="$("$cli" months "$book" | tail -n 1 | cut -f 1)"
"$cli" export "$book" --format ledger --output "$work/book.journal"
entries="$(grep -c '^[0-9]' "$work/book.journal")"

# Runs the command RUNS times (after one unmeasured warm-up run that brings
# the files into the page cache); prints the medians of the wall seconds,
# the CPU seconds (user and system) and the peak resident kilobytes.
measure() {
  "$@" >/dev/null 2>&1
  : >"$work/times"
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$@" >/dev/null 2>&1
    tail -n 1 "$work/time" >>"$work/times"
  done
  local column
  for column in 1 2 4; do
    awk -v c="$column" '{ print c == 2 ? $2 + $3 : $c }' "$work/times" | sort -g |
      awk '{ v[NR] = $1 } END { printf "%s ", v[int((NR + 1) / 2)] }'
  done
  echo
}

read -r orza_s orza_cpu orza_kb < <(measure "$cli" balances "$book" "$last")
read -r ledger_s ledger_cpu ledger_kb < <(measure ledger -f "$work/book.journal" bal)
read -r hledger_s hledger_cpu hledger_kb < <(measure hledger -f "$work/book.journal" bal)

echo "book: $entries transactions, $(du -sh "$book" | cut -f 1) of month files," \
  "journal $(du -h "$work/book.journal" | cut -f 1); $runs runs each, medians;" \
  "$(nproc) cores, load average $(cut -d ' ' -f 1 /proc/loadavg)"
awk -v os="$orza_s" -v oc="$orza_cpu" -v ok="$orza_kb" \
    -v ls="$ledger_s" -v lc="$ledger_cpu" -v lk="$ledger_kb" \
    -v hs="$hledger_s" -v hc="$hledger_cpu" -v hk="$hledger_kb" -v last="$last" '
function ratio(a, b) { return b > 0 ? a / b : 0 }
BEGIN {
  printf "%-30s %8s %8s %8s %12s %12s\n", "", "wall s", "CPU s", "peak MB", "wall ratio", "CPU ratio"
  printf "%-30s %8.3f %8.3f %8.1f %12s %12s\n", "orza-cli balances BOOK " last, os, oc, ok / 1024, "1", "1"
  printf "%-30s %8.3f %8.3f %8.1f %11.1fx %11.1fx\n", "ledger bal", ls, lc, lk / 1024, ratio(ls, os), ratio(lc, oc)
  printf "%-30s %8.3f %8.3f %8.1f %11.1fx %11.1fx\n", "hledger bal", hs, hc, hk / 1024, ratio(hs, os), ratio(hc, oc)
}'
