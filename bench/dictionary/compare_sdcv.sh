#!/usr/bin/env bash
# Whole-process exact lookups: the same 10,000 words, taken at a fixed stride
# from the same entries (the StarDict copy that `lxd build --stardict`
# writes), each looked up and printed by one process run of
#
#   lxd     `lxd entry FILE -`, the words on standard input;
#   floor   `lookup_floor print`: an in-memory index of exactly these words
#           (made beforehand, not timed) and one read per word;
#   sdcv    StarDict's console program in its fastest mode: the words as
#           arguments (-n, no prompting), not its prompting standard input.
#
# Each runs once to warm the page cache (and sdcv's own index cache), then
# RUNS times, the three interleaved. Prints min/median/max of each and the
# ratios lxd/floor (at most 1.15 wanted) and sdcv/lxd (at least 4 wanted),
# from the medians and run by run. lxd's output must equal the floor's.
#
#   bench/dictionary/compare_sdcv.sh [BUILD_DIR] [DICTIONARY] [STARDICT_DIR] [RUNS]
#
# Defaults: build/dev, the full dictionary of scripts/data and its StarDict
# copy, 7 runs. Needs the full dictionary (scripts/setup --data), sdcv and
# python3.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cache="${LEXORA_DATA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lexora-data}"
build="${1:-$root/build/dev}"
dict="${2:-$cache/lxdict.lxd}"
stardict="${3:-$cache/stardict}"
runs="${4:-7}"
lxd="$build/tools/lxd/lxd"
floor="$build/bench/dictionary/lookup_floor"

for need in "$lxd" "$floor" "$dict" "$stardict/lexora.idx"; do
  [ -e "$need" ] || { echo "compare_sdcv: $need is missing (build lxd and lookup_floor; run scripts/setup --data)" >&2; exit 1; }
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

python3 - "$work" "$lxd" "$floor" "$dict" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
work, lxd, floor, dictionary, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])

# The fixed word list: every Nth headword of the StarDict index.
data = open(os.path.join(work, "stardict", "lexora.idx"), "rb").read()
words, pos = [], 0
while pos < len(data):
    end = data.index(b"\0", pos)
    words.append(data[pos:end])
    pos = end + 9
stride = max(1, len(words) // 10000)
words = words[::stride][:10000]
word_file = os.path.join(work, "words.txt")
with open(word_file, "wb") as f:
    f.write(b"".join(w + b"\n" for w in words))
table = os.path.join(work, "table.txt")
with open(word_file, "rb") as i, open(table, "wb") as o:
    subprocess.run([floor, "locate", dictionary], stdin=i, stdout=o, check=True)

def run(argv, stdin_path, out_path):
    with open(out_path, "wb") as out:
        stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
        start = time.perf_counter()
        subprocess.run(argv, stdin=stdin, stdout=out, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        if stdin_path:
            stdin.close()
    return elapsed * 1000

out = {name: os.path.join(work, name + ".out") for name in ("lxd", "floor", "sdcv")}
peers = {
    "lxd": ([lxd, "entry", dictionary, "-"], word_file),
    "floor": ([floor, "print", dictionary, table], word_file),
    "sdcv": (["sdcv", "-n", "-e", "-x", "-0", "-1", "--data-dir", os.path.join(work, "stardict")]
             + [w.decode("utf-8") for w in words], None),
}
times = {name: [] for name in peers}
for name, (argv, stdin) in peers.items():
    run(argv, stdin, out[name])  # warm-up
for _ in range(runs):
    for name, (argv, stdin) in peers.items():
        times[name].append(run(argv, stdin, out[name]))

lxd_out = open(out["lxd"], "rb").read()
found_lxd = sum(1 for line in lxd_out.split(b"\n") if line)
found_sdcv = open(out["sdcv"], "rb").read().count(b"-->Lexora\n")
if found_lxd != len(words) or found_sdcv != len(words):
    sys.exit("compare_sdcv: not every word was found (lxd %d, sdcv %d of %d)" % (found_lxd, found_sdcv, len(words)))
if lxd_out != open(out["floor"], "rb").read():
    sys.exit("compare_sdcv: the floor printed other entries than lxd")

def spread(values):
    return "min %.1f  median %.1f  max %.1f" % (min(values), statistics.median(values), max(values))

print("words %d, %d runs each (ms)" % (len(words), runs))
for name in peers:
    print("%-6s %s" % (name, spread(times[name])))
for label, a, b, want in (("lxd/floor", "lxd", "floor", "<= 1.15"), ("sdcv/lxd", "sdcv", "lxd", ">= 4")):
    per_run = [x / y for x, y in zip(times[a], times[b])]
    print("ratio %-9s %.2f of the medians (per run: min %.2f  median %.2f  max %.2f; wanted %s)"
          % (label, statistics.median(times[a]) / statistics.median(times[b]),
             min(per_run), statistics.median(per_run), max(per_run), want))
PY
