#!/usr/bin/env python3
"""Long fuzzing runs: every fuzz target of a clang build (the asan preset) for
a given time, several at once, each on its own copy of the seed corpus.

    tests/fuzz/campaign.py BUILD [--seconds 330] [--jobs 6] [--work DIR] [NAME ...]

BUILD/fuzz-targets.txt (written by the build) names the targets. New inputs
and any crash, leak or time-out input go to WORK/NAME/ (default
/tmp/lexora-fuzz); the committed corpus is only read. At the end one line a
target: executions, coverage (cov: edges) at start and at end, and what was
found. Exit status 1 when any target found something.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys


def targets(build, names):
    out = []
    with open(os.path.join(build, "fuzz-targets.txt"), encoding="utf-8") as f:
        for line in f:
            name, program, corpus, extra = line.rstrip("\n").split("\t")
            if not names or name in names:
                out.append((name, program, corpus, extra.split()))
    return out


def run(target, seconds, work):
    name, program, corpus, extra = target
    folder = os.path.join(work, name)
    scratch = os.path.join(folder, "corpus")
    os.makedirs(scratch, exist_ok=True)
    log = os.path.join(folder, "log.txt")
    command = [program, f"-max_total_time={seconds}", "-timeout=10", "-rss_limit_mb=2048",
               "-print_final_stats=1", f"-artifact_prefix={folder}/"] + extra + [scratch, corpus]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    with open(log, "w", encoding="utf-8") as out:
        code = subprocess.call(command, stdout=out, stderr=subprocess.STDOUT, env=env,
                               stdin=subprocess.DEVNULL, timeout=seconds * 3 + 120)
    return summarise(name, log, code, folder)


def summarise(name, log, code, folder):
    with open(log, encoding="utf-8", errors="replace") as f:
        text = f.read()
    start = re.search(r"INITED cov: (\d+)", text)
    ends = re.findall(r"#\d+\s+\w+\s+cov: (\d+)", text)
    runs = re.search(r"stat::number_of_executed_units:\s*(\d+)", text)
    found = sorted(f for f in os.listdir(folder) if f.split("-")[0] in ("crash", "leak", "timeout", "oom"))
    return {
        "name": name,
        "runs": int(runs.group(1)) if runs else 0,
        "start": int(start.group(1)) if start else 0,
        "end": int(ends[-1]) if ends else 0,
        "code": code,
        "found": found,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("names", nargs="*")
    parser.add_argument("--seconds", type=int, default=330)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--work", default="/tmp/lexora-fuzz")
    args = parser.parse_intermixed_args()
    chosen = targets(args.build, set(args.names))
    if not chosen:
        print("no fuzz targets (build with the asan preset first)")
        return 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda t: run(t, args.seconds, args.work), chosen))
    bad = False
    print(f"{'target':28} {'runs':>10} {'cov start':>10} {'cov end':>8}  result")
    for r in results:
        clean = r["code"] == 0 and not r["found"]
        bad = bad or not clean
        result = "clean" if clean else f"exit {r['code']} {' '.join(r['found'])}"
        print(f"{r['name']:28} {r['runs']:>10} {r['start']:>10} {r['end']:>8}  {result}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
