#!/usr/bin/env bash
# Start-up of the installed program on a headless 480x640 handset: time from
# launch until the first frame is painted and answered through automation,
# and the resident memory right after, with the dictionary that is installed
# (the full one when LEXORA_DICTIONARY names it at install time).
#   bench/app/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build/dev}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
program="$work/Program Files/LexoraDict"
mkdir -p "$program"
full="${XDG_CACHE_HOME:-$HOME/.cache}/lexora-data/lxdict.lxd"
LEXORA_DICTIONARY="$([ -f "$full" ] && echo "$full")" cmake --install "$build" --prefix "$program" >/dev/null
echo "dictionary: $(stat -c %s "$program/lxdict.lxd") bytes"
python3 - "$work" "$program/lexoradict" "$runs" <<'PY'
import os, socket, subprocess, sys, time
work, binary, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
times, rss = [], []
for i in range(runs):
    sock = os.path.join(work, "a.sock")
    env = dict(os.environ, LEXORA_DEVICE=work, LEXORA_AUTOMATION=sock, LEXORA_HEADLESS="1",
               SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    start = time.perf_counter()
    p = subprocess.Popen([binary], env=env)
    while True:
        try:
            s = socket.socket(socket.AF_UNIX); s.connect(sock); break
        except OSError:
            time.sleep(0.002)
    f = s.makefile("rw")
    f.write("screenshot %s\n" % os.path.join(work, "first.png")); f.flush()
    answer = f.readline()
    times.append((time.perf_counter() - start) * 1000)
    with open("/proc/%d/status" % p.pid) as st:
        rss += [int(l.split()[1]) for l in st if l.startswith("VmRSS")]
    p.terminate(); p.wait()
    assert answer.startswith("ok"), answer
times.sort(); rss.sort()
print("start-up to first painted frame: median %.1f ms (min %.1f, max %.1f, %d runs)" %
      (times[len(times)//2], times[0], times[-1], runs))
print("resident memory after start-up: median %.1f MiB" % (rss[len(rss)//2] / 1024))
PY
