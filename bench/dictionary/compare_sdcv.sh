#!/usr/bin/env bash
# Whole-process comparison with sdcv (StarDict console): the same 10,000 words,
# taken at a fixed stride from the same entries (the StarDict copy that
# `lxd build --stardict` writes), looked up by each program in one run that
# reads the words from standard input and prints every entry. Each program
# runs once to warm the page cache (and sdcv's own index cache), then three
# times; the best wall time counts. Prints both times and the ratio
# sdcv / lxd (above 1: lxd is faster).
#
#   bench/dictionary/compare_sdcv.sh [LXD] [DICTIONARY] [STARDICT_DIR]
#
# Defaults: build/dev/tools/lxd/lxd and the full dictionary of scripts/data.
# Needs the full dictionary (run scripts/setup --data), sdcv and python3.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cache="${LEXORA_DATA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lexora-data}"
lxd="${1:-$root/build/dev/tools/lxd/lxd}"
dict="${2:-$cache/lxdict.lxd}"
stardict="${3:-$cache/stardict}"

for need in "$lxd" "$dict" "$stardict/lexora.idx"; do
  [ -e "$need" ] || { echo "compare_sdcv: $need is missing (build lxd; run scripts/setup --data)" >&2; exit 1; }
done
command -v sdcv >/dev/null || { echo "compare_sdcv: sdcv is not installed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# sdcv keeps its index cache and settings under HOME: give it a fresh one.
export HOME="$work/home"
mkdir -p "$HOME"
# Only the dictionary itself: an index cache sdcv left beside it may be stale.
mkdir -p "$work/stardict"
cp "$stardict/lexora.ifo" "$stardict/lexora.idx" "$stardict/lexora.dict" "$work/stardict/"

# The fixed word list: every Nth headword of the StarDict index.
python3 - "$work/stardict/lexora.idx" > "$work/words.txt" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
words, pos = [], 0
while pos < len(data):
    end = data.index(b'\0', pos)
    words.append(data[pos:end])
    pos = end + 9
stride = max(1, len(words) // 10000)
sys.stdout.buffer.write(b''.join(w + b'\n' for w in words[::stride][:10000]))
PY
count=$(wc -l < "$work/words.txt")

run_lxd() { "$lxd" entry "$dict" - < "$work/words.txt" > "$work/lxd.out"; }
run_sdcv() { sdcv -e -x -0 -1 --data-dir "$work/stardict" < "$work/words.txt" > "$work/sdcv.out" 2>/dev/null; }

# Best of three wall times in seconds, after one warm-up run.
best() {
  local fn="$1" best="" t0 t1 t
  "$fn"
  for _ in 1 2 3; do
    t0=$(date +%s%N); "$fn"; t1=$(date +%s%N)
    t=$(( t1 - t0 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

lxd_ns=$(best run_lxd)
sdcv_ns=$(best run_sdcv)
found_lxd=$(grep -c . "$work/lxd.out" || true)
found_sdcv=$(grep -c '^-->Lexora' "$work/sdcv.out" || true)
if [ "$found_lxd" -ne "$count" ] || [ "$found_sdcv" -ne "$count" ]; then
  echo "compare_sdcv: not every word was found (lxd $found_lxd, sdcv $found_sdcv of $count)" >&2
  exit 1
fi
awk -v n="$count" -v a="$lxd_ns" -v b="$sdcv_ns" -v fa="$found_lxd" -v fb="$found_sdcv" 'BEGIN {
  printf "words %d (found: lxd %d, sdcv %d)\n", n, fa, fb
  printf "lxd  %.1f ms\nsdcv %.1f ms\nratio sdcv/lxd %.2f\n", a / 1e6, b / 1e6, b / a
}'
