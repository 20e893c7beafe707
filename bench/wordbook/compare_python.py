#!/usr/bin/env python3
"""The wordbook store against Python's sqlite3 running the same SQL.

Each round runs wordbook_bench for three store operations (ContainsWord, a
1,000-row page in both orders, applying 10,000 parsed sync alters), then
Python's sqlite3 doing the statements the store executes for the same
operation on a file filled the same way (10,000 words "w00000".., 100 to each
second, with the two indexes). Each side's figure is its best of five runs,
and rounds alternate the two sides, so load on the machine falls on both. Prints per round both times and the ratio store /
Python (at most 1.0: the store is as fast or faster) in wall time, and in
CPU time (less disturbed by other load on the machine), then min / median /
max of the ratios.

    bench/wordbook/compare_python.py [WORDBOOK_BENCH] [--rounds N]

Default binary: build/dev/bench/wordbook/wordbook_bench. Both sides use the
same SQLite library (Python's module links the system libsqlite3).
"""
import argparse
import json
import os
import pathlib
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
WORDS = 10000
REPEATS = 5  # each side's figure is its best of this many runs (less noise from other load)

# The statements of the store, as it executes them for the anonymous account.
CREATE = """
create table dbversion (ver int); insert into dbversion values (1);
create table lastUser (userId integer); insert into lastUser values (-1);
create table users (userId integer primary key, user varchar(64), password varchar(64), md5password varchar(33));
create table syncTime (svrtime varchar(32), loctime varchar(32), userId integer);
insert into syncTime values('0', '0', -1);
create table wordbook (word varchar(256), phonetic varchar(256), trans text, createTime timestamp,
                       modtime varchar(32), opType integer, userId integer);
create index if not exists word_index on wordbook(word asc);
create index if not exists createtime_index on wordbook(createTime desc);
"""
CONTAINS = "select word from wordbook where word=?1 and opType<>43 and userId=-1;"
PAGE_ALPHA = ("select word, phonetic, trans, createTime from wordbook where opType<>43 and userId=-1"
              " and word>?1 order by word asc limit 0, 1000;")
ANCHOR = "select createTime, rowid from wordbook where word=?1 and opType<>43 and userId=-1;"
PAGE_TIME = ("select word, phonetic, trans, createTime from wordbook where opType<>43 and userId=-1"
             " and createTime<=?1 and (createTime<?1 or rowid>cast(?2 as integer)) order by createTime desc, rowid asc"
             " limit 0, 1000;")
SYNC_TIMES = "update syncTime set svrtime=?1, loctime=?2 where userId=-1;"
DELETE_WORD = "delete from wordbook where word=?1 and userId=-1;"
INSERT_SYNCED = "insert into wordbook values(?1, ?2, ?3, ?4, ?5, 88, -1);"


def seconds_text(seconds):
    return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(seconds))


def make_file(path):
    db = sqlite3.connect(path, isolation_level=None)
    db.executescript(CREATE)
    db.execute("begin;")
    for i in range(WORDS):
        db.execute("insert into wordbook values(?1, '[p]', 'n. 释义', ?2, '1600000000000', 31, -1);",
                   ("w%05d" % i, seconds_text(1600000000 + i // 100)))
    db.execute("commit;")
    db.close()


def per_call(fn, calls):
    """(wall, cpu) seconds per call of fn(i), each the best of REPEATS runs
    of `calls` calls, after a warm-up."""
    for i in range(min(calls, 100)):
        fn(i)
    wall = cpu = None
    for _ in range(REPEATS):
        start, start_cpu = time.perf_counter(), time.process_time()
        for i in range(calls):
            fn(i)
        took, took_cpu = (time.perf_counter() - start) / calls, (time.process_time() - start_cpu) / calls
        wall = took if wall is None else min(wall, took)
        cpu = took_cpu if cpu is None else min(cpu, took_cpu)
    return wall, cpu


def python_side(folder):
    path = os.path.join(folder, "py.db")
    make_file(path)
    db = sqlite3.connect(path, isolation_level=None)
    out = {}

    def contains(i):
        return db.execute(CONTAINS, ("w%05d" % ((i * 7919) % WORDS),)).fetchone() is not None
    out["ContainsWord"] = per_call(contains, 50000)

    def page_alpha(_):
        rows = db.execute(PAGE_ALPHA, ("w05000",)).fetchall()
        assert len(rows) == 1000
    out["ListWordsPage/alphabetical:1"] = per_call(page_alpha, 100)

    def page_time(_):
        anchor = db.execute(ANCHOR, ("w05000",)).fetchone()
        rows = db.execute(PAGE_TIME, (anchor[0], str(anchor[1]))).fetchall()
        assert len(rows) == 1000
    out["ListWordsPage/alphabetical:0"] = per_call(page_time, 100)

    alters = [("s%d" % i, "[p]", "n. 释义", seconds_text(1600000000), "1600000000") for i in range(10000)]

    def apply(_):
        db.execute("begin transaction;")
        db.execute(SYNC_TIMES, ("1700000000000", "1700000000"))
        for a in alters:
            db.execute(DELETE_WORD, (a[0],))
        for a in alters:
            db.execute(DELETE_WORD, (a[0],))
            db.execute(INSERT_SYNCED, a)
        db.execute("commit transaction;")
    out["ApplySyncAlters"] = per_call(apply, 3)
    db.close()
    return out


UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def store_side(binary):
    """(wall, cpu) seconds per operation of the store, each the best of
    REPEATS repetitions."""
    result = subprocess.run(
        [binary, "--benchmark_filter=BM_(ContainsWord|ListWordsPage|ApplySyncAlters)",
         "--benchmark_format=json", f"--benchmark_repetitions={REPEATS}"],
        check=True, capture_output=True, text=True)
    out = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        name = b["run_name"].removeprefix("BM_").split("/iterations")[0]
        took = (b["real_time"] * UNIT[b["time_unit"]], b["cpu_time"] * UNIT[b["time_unit"]])
        old = out.get(name, took)
        out[name] = (min(old[0], took[0]), min(old[1], took[1]))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=str(ROOT / "build/dev/bench/wordbook/wordbook_bench"))
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"compare_python: {args.binary} is missing (build wordbook_bench)")
    ratios, cpu_ratios = {}, {}
    for round_no in range(args.rounds):
        with tempfile.TemporaryDirectory(prefix="lexora-wbpy-") as folder:
            if round_no % 2 == 0:
                ours, theirs = store_side(args.binary), python_side(folder)
            else:
                theirs, ours = python_side(folder), store_side(args.binary)
        for name in sorted(theirs):
            ratio = ours[name][0] / theirs[name][0]
            ratios.setdefault(name, []).append(ratio)
            cpu_ratios.setdefault(name, []).append(ours[name][1] / theirs[name][1])
            print(f"round {round_no + 1}  {name:30s} store {ours[name][0] * 1e6:10.2f} us"
                  f"  python {theirs[name][0] * 1e6:10.2f} us  ratio {ratio:5.2f}"
                  f"  (cpu ratio {cpu_ratios[name][-1]:5.2f})")
    print("\nstore / python sqlite3, min / median / max over %d rounds" % args.rounds)
    print(f"  {'':30s} {'wall time':>19s}   {'cpu time':>19s}")
    for name in sorted(ratios):
        w, c = ratios[name], cpu_ratios[name]
        print(f"  {name:30s} {min(w):5.2f} /{statistics.median(w):5.2f} /{max(w):5.2f}"
              f"   {min(c):5.2f} /{statistics.median(c):5.2f} /{max(c):5.2f}")


if __name__ == "__main__":
    main()
