#!/usr/bin/env bash
# Start-up of the installed program in its real SDL window, beside
# GoldenDict, on a private X server (Xvfb, no window manager): the time from
# launch until the first window is mapped and painted, read back from the X
# server by x_first_frame, and the resident memory then and one second
# later. The handset has the full dictionary installed (when scripts/data
# built it); GoldenDict is given the StarDict copy of the same entries.
# Each program starts once to warm up (GoldenDict indexes the dictionary
# then), then RUNS times, the two interleaved. Prints min/median/max of
# each, the ratio lexora/goldendict of the medians (at most 0.35 wanted)
# and the handset's resident memory (at most 32 MiB wanted).
#
#   bench/app/window_startup.sh [BUILD_DIR] [RUNS]
#
# Needs Xvfb, the build's x_first_frame, and goldendict for the peer
# (scripts/setup installs it); without it only
# the handset is measured.
set -euo pipefail
build="${1:-build/dev}"
runs="${2:-7}"
helper="$build/bench/app/x_first_frame"
[ -x "$helper" ] || { echo "window_startup: $helper is missing (build the bench)" >&2; exit 1; }
cache="${LEXORA_DATA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lexora-data}"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

program="$work/device/Program Files/LexoraDict"
mkdir -p "$program"
full="$cache/lxdict.lxd"
LEXORA_DICTIONARY="$([ -f "$full" ] && echo "$full")" cmake --install "$build" --prefix "$program" >/dev/null
echo "dictionary: $(stat -c %s "$program/lxdict.lxd") bytes"

# A free display number for the private X server.
for n in $(seq 80 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export DISPLAY="$display"

mkdir -p "$work/gd/.config/goldendict" "$work/stardict"
if [ -d "$cache/stardict" ]; then cp "$cache/stardict"/lexora.* "$work/stardict/"; fi
cat > "$work/gd/.config/goldendict/config" <<EOF
<config>
 <paths><path recursive="0">$work/stardict</path></paths>
</config>
EOF

python3 - "$work" "$helper" "$program/lexoradict" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys
work, helper, binary, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
peers = {"lexora": ([binary], dict(os.environ, LEXORA_DEVICE=os.path.join(work, "device"), SDL_AUDIODRIVER="dummy"))}
if shutil.which("goldendict"):
    peers["goldendict"] = (["goldendict"], dict(os.environ, HOME=os.path.join(work, "gd"), XDG_CONFIG_HOME=os.path.join(work, "gd", ".config"),
                                                XDG_CACHE_HOME=os.path.join(work, "gd", ".cache")))
else:
    print("goldendict is not installed: only the handset is measured")

def once(name):
    argv, env = peers[name]
    out = subprocess.run([helper, "--settle", "1000", "--"] + argv, env=env, capture_output=True, text=True)
    fields = dict(f.split("=", 1) for f in out.stdout.split())
    if "first_frame_ms" not in fields:
        sys.exit("window_startup: %s showed no window: %s" % (name, out.stderr.strip()))
    return float(fields["first_frame_ms"]), int(fields["rss_kib"]) / 1024, int(fields["rss_settled_kib"]) / 1024

for name in peers:
    once(name)  # warm-up
results = {name: [] for name in peers}
for _ in range(runs):
    for name in peers:
        results[name].append(once(name))

def spread(values, unit):
    return "min %.1f  median %.1f  max %.1f %s" % (min(values), statistics.median(values), max(values), unit)

print("%d runs each, first painted window on Xvfb" % runs)
for name, rows in results.items():
    print("%-10s start-up %s; resident at it %s, one second later %s"
          % (name, spread([r[0] for r in rows], "ms"), spread([r[1] for r in rows], "MiB"), spread([r[2] for r in rows], "MiB")))
if "goldendict" in results:
    ours, theirs = [r[0] for r in results["lexora"]], [r[0] for r in results["goldendict"]]
    per_run = [a / b for a, b in zip(ours, theirs)]
    print("ratio lexora/goldendict %.2f of the medians (per run: min %.2f  median %.2f  max %.2f; wanted <= 0.35)"
          % (statistics.median(ours) / statistics.median(theirs), min(per_run), statistics.median(per_run), max(per_run)))
print("lexora resident memory %.1f MiB one second after the first frame (median; wanted <= 32)"
      % statistics.median([r[2] for r in results["lexora"]]))
PY
